"""The digit sheet: time left and the mission number (1x), the score (2x)
and the number of missions (05x)."""

from ..frame import Frame
from ..palette import CORAL, INK
from ..typeface import fit_size


DIGIT_BOLD = 0.06


def digit_size(w, h, ow):
    """One size for all ten digits of a frame size: the largest at which the
    widest digit, with its outline, fits the frame with a unit to spare."""
    return min(fit_size(str(d), h * 1.05, w - 1, DIGIT_BOLD, ow) for d in range(10))


def draw_digit(d, style):
    def draw(c):
        w, h = c.w, c.h
        if style == "2x":
            size = digit_size(w, h, 3.2)
            c.text(w / 2, h / 2, str(d), size, CORAL, "mm", bold=DIGIT_BOLD, outline=INK, ow=3.2)
        else:
            c.text(w / 2, h / 2, str(d), digit_size(w, h, 0), INK, "mm", bold=DIGIT_BOLD)
    return draw


def digit_sheet():
    items = []
    for d in range(10):
        items.append(Frame("num%d.png" % d, 24, 36, draw_digit(d, "1x")))
        items.append(Frame("num%d_2x.png" % d, 48, 72, draw_digit(d, "2x")))
        items.append(Frame("num%d_05x.png" % d, 12, 18, draw_digit(d, "05x")))
    return items
