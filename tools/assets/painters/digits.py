"""The digit sheet: time left and the mission number (1x), the score (2x)
and the number of missions (05x)."""

from ..frame import Frame
from ..palette import CORAL, INK


def draw_digit(d, style):
    def draw(c):
        w, h = c.w, c.h
        if style == "2x":
            c.text(w / 2, h / 2, str(d), h * 0.98, CORAL, "mm", bold=0.03, outline=INK, ow=3.2)
        else:
            c.text(w / 2, h / 2, str(d), h * 1.05, INK, "mm", bold=0.06)
    return draw


def digit_sheet():
    items = []
    for d in range(10):
        items.append(Frame("num%d.png" % d, 24, 36, draw_digit(d, "1x")))
        items.append(Frame("num%d_2x.png" % d, 48, 72, draw_digit(d, "2x")))
        items.append(Frame("num%d_05x.png" % d, 12, 18, draw_digit(d, "05x")))
    return items
