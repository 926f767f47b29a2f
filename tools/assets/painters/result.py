"""The result screen: banners, captions and the sparkle animation."""

import math

from ..frame import Frame
from ..icons import icon_star, sparkle
from ..palette import (BERRY, BLUE, CORAL, INK, LEAF, PINK, SUN, WHITE, YELLOW, alpha, darker,
                       lighter)
from ..panels import ribbon
from ..typeface import JA_MIN, text_width


def chip(c, x_right, cy, en, ja, col, w=196):
    """Caption chip, right-aligned at x_right, vertically centred on cy."""
    h = 38
    c.rect(x_right - w, cy - h / 2, w, h, col, h / 2)
    ja_w = text_width(ja, JA_MIN, 0.03)
    c.text(x_right - 14, cy + 1, ja, JA_MIN, INK, "rm", bold=0.03)
    c.text(x_right - w + 16, cy, en, 21, INK, "lm", bold=0.05, maxw=w - 16 - 14 - ja_w - 10)


def draw_result_teamtitle(c):
    chip(c, 212, 24, "Team", "チーム", SUN)
    chip(c, 212, 72, "Players", "人数", lighter(SUN, 0.45))


def draw_result_timetitle(c):
    chip(c, 212, 24, "Time left", "残り時間", lighter(SUN, 0.45))
    chip(c, 212, 90, "Score", "スコア", SUN)
    chip(c, 212, 156, "Best", "ベスト", lighter(SUN, 0.45))


def result_banner(en, ja, col, good):
    def draw(c):
        # the visible banner is 500 units wide; the 40 clear units on the right
        # centre it on the play area
        w, h = 500, c.h
        c.rect(4, 10, w - 8, h - 12, alpha(INK, 0.2), 32)
        c.rect(0, 2, w - 4, h - 10, col, 32, WHITE, 4)
        cx = (w - 4) / 2
        if good:
            icon_star(c, 48, h / 2 - 4, 22, SUN, WHITE, 2)
            icon_star(c, w - 52, h / 2 - 4, 22, SUN, WHITE, 2)
        c.text(cx, 34, en, 32, WHITE, "mm", bold=0.05, outline=darker(col, 0.35), ow=2.5, maxw=w - 150)
        c.text(cx, 62, ja, 18, WHITE, "mm", bold=0.04, outline=darker(col, 0.35), ow=1.8, maxw=w - 150)
    return draw


SPARKLES = [
    # x, y, size, colour, phase
    (34, 30, 16, SUN, 0.0), (78, 62, 11, PINK, 0.33), (112, 26, 9, BLUE, 0.66),
    (22, 86, 9, LEAF, 0.5), (96, 98, 7, SUN, 0.15),
    (586, 30, 16, SUN, 0.5), (542, 62, 11, BLUE, 0.83), (508, 24, 9, PINK, 0.16),
    (598, 86, 9, YELLOW, 0.0), (524, 98, 7, LEAF, 0.66),
]
CONFETTI = [(60, 12, BERRY), (140, 44, SUN), (18, 52, BLUE), (480, 40, LEAF), (566, 8, PINK), (604, 54, CORAL),
            (120, 80, PINK), (500, 84, SUN)]


def result_anime(frame):
    def draw(c):
        for x, y, s, col, ph in SPARKLES:
            k = 0.45 + 0.55 * (0.5 + 0.5 * math.cos(2 * math.pi * (frame / 3.0 + ph)))
            sparkle(c, x, y, s * k + 2, col)
        for i, (x, y, col) in enumerate(CONFETTI):
            yy = y + frame * 9
            a = (frame * 0.7 + i) % math.pi
            dx, dy = math.cos(a) * 6, math.sin(a) * 3
            c.line([(x - dx, yy - dy), (x + dx, yy + dy)], 4, col)
    return draw


def playresult_sheet():
    items = [
        Frame("04play_result_title.png", 360, 92, lambda c: ribbon(c, c.w, c.h, SUN, "RESULT", "結果")),
        Frame("04play_result_accomplished.png", 540, 90,
              result_banner("All missions accomplished!", "全ミッション達成！", LEAF, True)),
        Frame("04play_result_failed.png", 540, 90,
              result_banner("Mission failed", "ミッション失敗", BERRY, False)),
        Frame("04play_result_teamnametitle.png", 220, 96, draw_result_teamtitle),
        Frame("04play_result_timelefttitle.png", 220, 180, draw_result_timetitle),
    ]
    for f in (1, 2, 3):
        items.append(Frame("04play_resultanime%d.png" % f, 620, 120, result_anime(f - 1)))
    return items
