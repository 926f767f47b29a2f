"""The wordmark, the balls drawn on the title and the launch picture, and the
paper background behind every screen."""

from ..palette import (BALLS, BALL_ORDER, BLUE, CORAL, FLOOR, INK, LEAF, PAPER, PINK, SUN, WHITE,
                       alpha, darker, lighter)
from ..text import run_offsets


BG_W, BG_H = 768, 1504  # covers a 4:3 tablet (720 wide) and a 21:9 phone (1494 high)

WORD_COLOURS = [CORAL, BLUE, SUN, LEAF, PINK, CORAL, BLUE, SUN, LEAF]
WORDMARK_BOLD = 0.06


def wordmark(c, cx, cy, size, ow=None):
    """The game's name, one colour a letter, kerned as one word: the shadow,
    then every outline, then every letter, so no outline covers a letter."""
    word = "Tindrakel"
    ow = size * 0.1 if ow is None else ow
    offsets, total = run_offsets(list(word), size, WORDMARK_BOLD)
    x0 = cx - total / 2
    shadow = alpha(INK, 0.22)
    for ch, off in zip(word, offsets):
        c.text(x0 + off + 4, cy + 6, ch, size, shadow, "lm", bold=WORDMARK_BOLD, outline=shadow, ow=ow)
    for ch, off in zip(word, offsets):
        c.text(x0 + off, cy, ch, size, INK, "lm", bold=WORDMARK_BOLD, outline=INK, ow=ow)
    for ch, off, col in zip(word, offsets, WORD_COLOURS):
        c.text(x0 + off, cy, ch, size, col, "lm", bold=WORDMARK_BOLD)


def ball_at(c, cx, cy, r, key):
    col = BALLS[key]
    c.radial(cx, cy, r * 1.5, [(0.0, alpha(col, 0.45)), (0.6, alpha(col, 0.2)), (1.0, alpha(col, 0.0))])
    c.radial(cx, cy, r, [(0.0, lighter(col, 0.6)), (0.45, col), (1.0, darker(col, 0.3))],
             fx=cx - r * 0.28, fy=cy - r * 0.38, rscale=1.25)
    c.ellipse(cx - r * 0.32, cy - r * 0.44, r * 0.3, r * 0.2, alpha(WHITE, 0.85))


def draw_background(c):
    w, h = c.w, c.h
    c.rect(0, 0, w, h, PAPER)
    step = 48
    for j, y in enumerate(range(12, int(h) + step, step)):
        for i, x in enumerate(range(0, int(w) + step, step)):
            ox = step / 2 if j % 2 else 0
            key = BALL_ORDER[(i + j * 3) % 4]
            c.circle(x + ox, y, 3.2, alpha(BALLS[key], 0.16))


def draw_launch(c):
    draw_background(c)
    w, h = c.w, c.h
    cx, cy = w / 2, h / 2
    c.circle(cx, cy - 24, 250, alpha(FLOOR, 0.9))
    for i, key in enumerate(BALL_ORDER):
        ball_at(c, cx + (i - 1.5) * 78, cy - 130 - (12 if i in (1, 2) else 0), 24, key)
    wordmark(c, cx, cy - 20, 96)
    c.text(cx, cy + 66, "the pass-the-phone party game", 24, INK, "mm", bold=0.04)
    c.text(cx, cy + 100, "スマホをまわして、ボールを守れ！", 20, INK, "mm", bold=0.03)
