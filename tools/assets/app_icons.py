"""The app icon: the walled play area with a ball and its aura, on paper.
The web page's manifest and a phone's home screen take it at 192 and 512
pixels, as a maskable 512, and as iOS's home-screen icon (180 pixels, opaque
to its corners: iOS rounds them itself and would show transparent ones
black); a desktop's menu takes it at the sizes of the hicolor icon theme."""

import os
import shutil

from .build import save_png
from .canvas import Canvas
from .painters.brand import ball_at
from .palette import FLOOR, INK, PAPER

ICON_UNITS = 96
ICONS = (("icon-192.png", 192, False), ("icon-512.png", 512, False), ("icon-maskable-512.png", 512, True),
         ("apple-touch-icon.png", 180, True))
DESKTOP_ICON_SIZES = (48, 64, 128, 256, 512)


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


def write_icon(path, px, maskable):
    c = Canvas(ICON_UNITS, ICON_UNITS, px / ICON_UNITS, 4)
    draw_app_icon(c, maskable)
    save_png(c.finish(), path)


def write_icons(outdir):
    for name, px, maskable in ICONS:
        write_icon(os.path.join(outdir, "icons", name), px, maskable)


def write_desktop_icons(outdir, name):
    """The icon theme's tree, SIZExSIZE/apps/NAME.png for each size, in a
    folder of its own: the installed assets and the web site need none of it."""
    shutil.rmtree(outdir, ignore_errors=True)
    for px in DESKTOP_ICON_SIZES:
        folder = os.path.join(outdir, "%dx%d" % (px, px), "apps")
        os.makedirs(folder)
        write_icon(os.path.join(folder, name + ".png"), px, False)
