"""Pieces on every screen: the header, the footer and the exit, OK and back buttons."""

from ..buttons import Button, label2
from ..frame import Frame
from ..icons import chevron_left, icon_house
from ..palette import BALLS, BALL_ORDER, FLOOR, INK, INK_SOFT
from ..panels import band
from ..typeface import text_width


def draw_header(c):
    w, h = c.w, c.h
    band(c, w, h, INK, "center")
    cy = 44
    c.text(w / 2, cy, "Tindrakel", 40, FLOOR, "mm", bold=0.05)
    half = text_width("Tindrakel", 40, 0.05) / 2 + 30
    for i, key in enumerate(BALL_ORDER):
        side = -1 if i < 2 else 1
        off = half + (i % 2 if side > 0 else 1 - i % 2) * 22
        c.circle(w / 2 + side * off, cy, 7, BALLS[key])


def draw_footer(c):
    # The back and OK buttons stand right under the footer: the line keeps to
    # its top edge, so they have air below it.
    w = c.w
    r = 6
    cy = r + 1
    c.line([(60, cy), (w / 2 - 60, cy)], 3, INK_SOFT)
    c.line([(w / 2 + 60, cy), (w - 60, cy)], 3, INK_SOFT)
    for i, key in enumerate(BALL_ORDER):
        c.circle(w / 2 - 33 + i * 22, cy, r, BALLS[key])


def tools_sheet():
    return [
        Button("exitbtn", 88, 84, "secondary", lambda c, w, h, st: icon_house(c, w / 2, h / 2 + 3, 40, INK),
               radius=20),
        Button("okbtn", 220, 84, "primary", label2("OK", None, 44)),
        Button("backbtn", 220, 84, "secondary", label2("Back", "もどる", 32, icon=chevron_left, icon_w=22)),
        Frame("header.png", 800, 100, draw_header),
        Frame("footer.png", 800, 24, draw_footer),
    ]
