"""The app icon of the web page's manifest and a phone's home screen: the
walled play area with a ball and its aura, on paper, at 192 and 512 pixels,
a maskable 512, and iOS's home-screen icon (180 pixels, opaque to its
corners: iOS rounds them itself and would show transparent ones black)."""

import os

from .build import save_png
from .canvas import Canvas
from .painters.brand import ball_at
from .palette import FLOOR, INK, PAPER

ICON_UNITS = 96
ICONS = (("icon-192.png", 192, False), ("icon-512.png", 512, False), ("icon-maskable-512.png", 512, True),
         ("apple-touch-icon.png", 180, True))


def draw_app_icon(c, maskable):
    """A maskable icon fills its square and keeps the art inside the central
    circle that every mask leaves."""
    u = c.w
    if maskable:
        c.rect(0, 0, u, u, PAPER)
        inset = u * 0.2
    else:
        c.rect(0, 0, u, u, PAPER, r=u * 0.22)
        inset = u * 0.12
    side = u - 2 * inset
    wall = side * 0.11
    c.rect(inset, inset, side, side, INK, r=side * 0.2)
    c.rect(inset + wall, inset + wall, side - 2 * wall, side - 2 * wall, FLOOR, r=side * 0.1)
    ball_at(c, inset + side * 0.58, inset + side * 0.42, side * 0.17, "b")


def write_icons(outdir):
    for name, px, maskable in ICONS:
        c = Canvas(ICON_UNITS, ICON_UNITS, px / ICON_UNITS, 4)
        draw_app_icon(c, maskable)
        save_png(c.finish(), os.path.join(outdir, "icons", name))
