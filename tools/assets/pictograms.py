"""Pictograms: a figure seen as the player sees their own body (its left on the
left), mittens marked L and R, and overlays that light the body part to pass
and show the way around it."""

import math

from .geometry import ellipse_pts
from .palette import CORAL, FLOOR, INK, SUN, WHITE, alpha, darker


FIG_W, FIG_H = 164, 260

# left half of the figure; the right half mirrors x about FIG_W / 2
FIG = {
    "head": (82, 38, 25),
    "neck": (74, 58, 16, 24),
    "torso": (57, 76, 50, 92, 18),
    "arm": [(60, 88), (37, 122), (31, 156)],
    "mitten": (30, 172),
    "leg": [(71, 160), (64, 240)],
    "foot": (58, 246),
}
ARM_W, LEG_W = 16, 23


def mx(x, side):
    return x if side == "l" else FIG_W - x


def figure(c, hand=None, body=INK):
    """Silhouette with both mittens; `hand` ("l"/"r") is lit in coral."""
    hx, hy, hr = FIG["head"]
    c.circle(hx, hy, hr, body)
    nx, ny, nw, nh = FIG["neck"]
    c.rect(nx, ny, nw, nh, body)
    for side in ("l", "r"):
        c.line([(mx(x, side), y) for x, y in FIG["leg"]], LEG_W, body)
        fx, fy = FIG["foot"]
        c.ellipse(mx(fx, side), fy, 14, 8, body)
        c.line([(mx(x, side), y) for x, y in FIG["arm"]], ARM_W, body)
    tx, ty, tw, th, tr = FIG["torso"]
    c.rect(tx, ty, tw, th, body, tr)
    c.rect(tx - 4, ty, tw + 8, 26, body, 13)  # shoulders
    for side in ("l", "r"):
        mitten(c, side, lit=(hand == side))


def mitten(c, side, lit):
    x, y = FIG["mitten"]
    x = mx(x, side)
    inward = 1 if side == "l" else -1
    if lit:
        c.circle(x, y, 23, alpha(SUN, 0.55))
        fill, edge, letter = CORAL, darker(CORAL, 0.35), WHITE
    else:
        fill, edge, letter = FLOOR, INK, INK
    # thumb on the inner side
    c.ellipse(x + inward * 12, y - 6, 7, 9, edge)
    c.ellipse(x + inward * 12, y - 6, 4.5, 6.5, fill)
    c.ellipse(x, y, 16, 18, fill, edge, 3)
    c.text(x, y + 1, "L" if side == "l" else "R", 21 if lit else 18, letter, "mm", bold=0.09)


def arrow(c, pts, col, width=7, head=14, edge=WHITE):
    """Thick arrow along pts with a white contour and a head at the end."""
    (x0, y0), (x1, y1) = pts[-3], pts[-1]
    a = math.atan2(y1 - y0, x1 - x0)
    tip = (x1 + math.cos(a) * head * 0.6, y1 + math.sin(a) * head * 0.6)
    left = (x1 + math.cos(a + 2.4) * head, y1 + math.sin(a + 2.4) * head)
    right = (x1 + math.cos(a - 2.4) * head, y1 + math.sin(a - 2.4) * head)
    c.line(pts, width + 5, edge)
    c.line([tip, left, right, tip], 5, edge)
    c.line(pts, width, col)
    c.poly([tip, left, right], col)


# how each body part is lit and looped: (loop centre, radii, rotation, part shape)
PARTS = {
    "neck": dict(loop=(68, 72, 15, 31, 0.25)),
    "arm": dict(loop=(48, 106, 13, 30, -0.58)),
    "waist": dict(loop=(54, 148, 15, 28, 0.0)),
    "leg": dict(loop=(66, 196, 32, 13, -0.12)),
}


def part_shape(c, part, side, col, grow=0.0):
    g = grow
    if part == "neck":
        nx, ny, nw, nh = FIG["neck"]
        c.rect(nx - g, ny - g, nw + 2 * g, nh + 2 * g, col, g)
        # the shoulder next to the neck on the lit side
        x = mx(66, side)
        c.ellipse(x, 80, 10 + g, 7 + g, col)
    elif part == "arm":
        (x0, y0), (x1, y1), _ = FIG["arm"]
        c.line([(mx(x0, side), y0), (mx(x1, side), y1)], ARM_W + 2 * g, col)
    elif part == "waist":
        tx, ty, tw, th, tr = FIG["torso"]
        x = tx if side == "l" else tx + tw / 2
        c.rect(x - g, 128 - g, tw / 2 + 2 * g, ty + th - 128 + 2 * g, col, tr + g)
        if g == 0:  # square inner edge along the middle of the body
            ix = tx + tw / 2 - 10 if side == "l" else tx + tw / 2
            c.rect(ix, 128, 10, ty + th - 128, col)
    elif part == "leg":
        (x0, y0), (x1, y1) = FIG["leg"]
        c.line([(mx(x0, side), y0 + 6), (mx(x1, side), y1)], LEG_W + 2 * g, col)


def body_overlay(c, part, side):
    """Overlay for the figure: the body part in sun, the way around it in coral."""
    lx, ly, rx, ry, rot = PARTS[part]["loop"]
    if side == "r":
        lx, rot = FIG_W - lx, -rot
    # the half of the loop behind the body, pale
    back = ellipse_pts(lx, ly, rx, ry, rot, math.pi * 1.08, math.pi * 1.92, 20)
    c.line(back, 6, alpha(CORAL, 0.55))
    part_shape(c, part, side, alpha(SUN, 0.45), grow=5)
    part_shape(c, part, side, SUN)
    # the front half, ending in the arrow head
    if side == "l":
        front = ellipse_pts(lx, ly, rx, ry, rot, -0.15 * math.pi, 1.02 * math.pi, 30)
    else:
        front = ellipse_pts(lx, ly, rx, ry, rot, 1.15 * math.pi, -0.02 * math.pi, 30)
    arrow(c, front, CORAL)
