"""The wordmark, the balls drawn on the title and the launch picture, and the
paper background behind every screen."""

from ..palette import (BALLS, BALL_ORDER, BLUE, CORAL, FLOOR, INK, LEAF, PAPER, PINK, SUN, WHITE,
                       alpha, darker, lighter)
from ..typeface import text_width


BG_W, BG_H = 768, 1504  # covers a 4:3 tablet (720 wide) and a 21:9 phone (1494 high)

WORD_COLOURS = [CORAL, BLUE, SUN, LEAF, PINK, CORAL, BLUE, SUN, LEAF]


def wordmark(c, cx, cy, size, ow=None):
    word = "Tindrakel"
    ow = size * 0.1 if ow is None else ow
    total = text_width(word, size)
    x = cx - total / 2
    for i, ch in enumerate(word):
        c.text(x + 4, cy + 6, ch, size, alpha(INK, 0.22), "lm", bold=0.03, outline=alpha(INK, 0.22), ow=ow)
        x += text_width(ch, size)
    x = cx - total / 2
    for i, ch in enumerate(word):
        c.text(x, cy, ch, size, WORD_COLOURS[i], "lm", bold=0.03, outline=INK, ow=ow)
        x += text_width(ch, size)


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
