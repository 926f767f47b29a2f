"""Cards, header bands, ribbons and scene titles shared by several screens."""

from .palette import FLOOR, INK, alpha, darker
from .typeface import text_width


def card(c, x, y, w, h, fill=FLOOR, border=INK, bw=4, r=30, shadow=True):
    """Rounded panel; its soft shadow takes the last 6 units of the given height."""
    if shadow:
        c.rect(x + 2, y + 6, w - 2, h - 6, alpha(INK, 0.16), r)
    c.rect(x, y, w, h - 6 if shadow else h, fill, r, border, bw)


def band(c, w, h, col, scallop_from="center"):
    """Header band with a scalloped lower edge."""
    r = 11
    c.rect(0, 0, w, h - r - 3, col)
    step = 2 * r + 8
    if scallop_from == "right":
        xs = [w - r - 4 - i * step for i in range(int(w / step) + 2)]
    else:
        xs = [w / 2 + (i + 0.5) * step * sgn for i in range(int(w / step / 2) + 2) for sgn in (-1, 1)]
    for x in xs:
        c.circle(x, h - r - 3, r, col)
    c.rect(0, h - r - 3 - r, w, r, col)


def ribbon(c, w, h, col, en, ja, en_size=34, ja_size=18, tcol=INK):
    """Title tab that hangs from the top wall of the play area."""
    sh = 6
    c.rect(0, 0, w, h - 2, darker(col, 0.25), 22)
    c.rect(0, 0, w, 30, darker(col, 0.25))
    c.rect(0, 0, w, h - sh - 2, col, 22)
    c.rect(0, 0, w, 30, col)
    top = 16  # the top wall runs under the first 16 units
    mid = top + (h - sh - 2 - top) / 2
    c.text(w / 2, mid - 9, en, en_size, tcol, "mm", bold=0.05, maxw=w - 40)
    c.text(w / 2, mid + en_size * 0.5 + 6, ja, ja_size, tcol, "mm", bold=0.03, maxw=w - 40)


def titled(c, en, ja, icon, icon_w=52):
    """Scene title: icon, a large English word and the Japanese word under it."""
    w, h = c.w, c.h
    tw = text_width(en, 42, 0.05) + 8
    x0 = (w - (icon_w + 16 + tw)) / 2
    icon(c, x0 + icon_w / 2, h / 2 - 2)
    cx = x0 + icon_w + 16 + tw / 2
    c.text(cx, h / 2 - 12, en, 42, INK, "mm", bold=0.05, outline=FLOOR, ow=4)
    c.text(cx, h / 2 + 24, ja, 19, INK, "mm", bold=0.03)
