"""The ranking of the ten best results."""

from ..frame import Frame
from ..icons import icon_trophy
from ..palette import CORAL, FLOOR, INK, PAPER, SUN, WHITE, mix
from ..panels import card, titled
from ..typeface import JA_MIN, text_width


def draw_results_title(c):
    titled(c, "Ranking", "ランキング", lambda c, x, y: icon_trophy(c, x, y - 2, 52, SUN, INK))


def draw_results_base(c):
    # rows: 40 high, 44 apart, the first 46 below the top; columns at 102, 322, 442
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 4, 30)
    for x, cw, en, ja in ((102, 216, "TEAM", "チーム"), (322, 116, "PLAYERS", "人数"),
                          (442, 156, "SCORE", "スコア")):
        # the two words side by side, as one heading centred on its column
        en_w, ja_w = text_width(en, 15, 0.06), text_width(ja, JA_MIN, 0.03)
        x0 = x + (cw - (en_w + 8 + ja_w)) / 2
        c.text(x0, 24, en, 15, INK, "lm", bold=0.06)
        c.text(x0 + en_w + 8, 24, ja, JA_MIN, INK, "lm", bold=0.03)
    medals = [SUN, mix(INK, WHITE, 0.6), mix(CORAL, SUN, 0.35)]
    for i in range(10):
        top = 46 + 44 * i
        c.rect(10, top, w - 20, 40, PAPER if i % 2 == 0 else WHITE, 14)
        cx, cy = 54, top + 20
        if i < 3:
            c.circle(cx, cy, 17, medals[i], INK, 2)
            c.text(cx, cy + 1, str(i + 1), 20, INK, "mm", bold=0.08)
        else:
            c.text(cx, cy + 1, str(i + 1), 20, INK, "mm", bold=0.06)


def results_sheet():
    return [
        Frame("07results_title.png", 600, 80, draw_results_title),
        Frame("07results_base.png", 620, 500, draw_results_base),
    ]
