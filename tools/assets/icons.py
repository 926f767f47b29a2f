"""Small icons drawn in design units around a centre point."""

import math

import numpy as np

from .geometry import star_points
from .palette import FLOOR, WHITE, alpha


def _outlined(fn, c, col, out, ow=2.2):
    if out is not None:
        fn(out, ow)
    fn(col, 0)


def icon_house(c, cx, cy, s, col, out=None):
    def d(k, grow):
        g = grow
        c.poly([(cx - s * 0.52 - g, cy - s * 0.02 + g * 0.3), (cx, cy - s * 0.5 - g),
                (cx + s * 0.52 + g, cy - s * 0.02 + g * 0.3)], k)
        c.line([(cx - s * 0.52, cy - s * 0.02), (cx, cy - s * 0.48), (cx + s * 0.52, cy - s * 0.02)],
               s * 0.14 + 2 * g, k)
        c.rect(cx - s * 0.33 - g, cy - s * 0.12 - g, s * 0.66 + 2 * g, s * 0.56 + 2 * g, k, s * 0.06)
    _outlined(d, c, col, out)
    c.rect(cx - s * 0.1, cy + s * 0.12, s * 0.2, s * 0.32, FLOOR if out is None else out, s * 0.05)


def icon_chevron(c, cx, cy, s, col, out=None, left=False):
    sx = -1 if left else 1
    pts = [(cx - sx * s * 0.22, cy - s * 0.36), (cx + sx * s * 0.2, cy), (cx - sx * s * 0.22, cy + s * 0.36)]
    if out is not None:
        c.line(pts, s * 0.2 + 4.4, out)
    c.line(pts, s * 0.2, col)


def icon_check(c, cx, cy, s, col, out=None):
    pts = [(cx - s * 0.4, cy), (cx - s * 0.12, cy + s * 0.3), (cx + s * 0.42, cy - s * 0.32)]
    if out is not None:
        c.line(pts, s * 0.2 + 4.4, out)
    c.line(pts, s * 0.2, col)


def icon_flag(c, cx, cy, s, col, out=None):
    def d(k, g):
        c.line([(cx - s * 0.3, cy + s * 0.46), (cx - s * 0.3, cy - s * 0.44)], s * 0.12 + 2 * g, k)
        c.poly([(cx - s * 0.3 - g, cy - s * 0.46 - g), (cx + s * 0.42 + g * 1.5, cy - s * 0.24),
                (cx - s * 0.3 - g, cy - s * 0.0 + g)], k)
    _outlined(d, c, col, out)


def icon_play(c, cx, cy, s, col, out=None):
    def d(k, g):
        c.poly([(cx - s * 0.3 - g, cy - s * 0.42 - g * 1.4), (cx + s * 0.42 + g * 1.6, cy),
                (cx - s * 0.3 - g, cy + s * 0.42 + g * 1.4)], k)
    _outlined(d, c, col, out)


def icon_clock(c, cx, cy, s, col, bg=FLOOR):
    c.circle(cx, cy, s / 2, col)
    c.circle(cx, cy, s / 2 - s * 0.12, bg)
    c.line([(cx, cy - s * 0.26), (cx, cy), (cx + s * 0.2, cy + s * 0.08)], s * 0.1, col)


def icon_gear(c, cx, cy, s, col, bg):
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = (i / (teeth * 4.0)) * 2 * math.pi
        r = s * 0.5 if (i % 4) in (1, 2) else s * 0.38
        pts.append((cx + r * math.cos(a + math.pi / 16), cy + r * math.sin(a + math.pi / 16)))
    c.poly(pts, col)
    c.circle(cx, cy, s * 0.16, bg)


def icon_question(c, cx, cy, s, col, bg):
    c.circle(cx, cy, s / 2, col)
    c.text(cx, cy, "?", s * 0.8, bg, "mm", bold=0.08)


def icon_trophy(c, cx, cy, s, col, edge):
    for side in (-1, 1):
        c.circle(cx + side * s * 0.3, cy - s * 0.2, s * 0.16, edge)
        c.circle(cx + side * s * 0.3, cy - s * 0.2, s * 0.08, FLOOR)
    c.poly([(cx - s * 0.34, cy - s * 0.42), (cx + s * 0.34, cy - s * 0.42), (cx + s * 0.24, cy + s * 0.02),
            (cx, cy + s * 0.12), (cx - s * 0.24, cy + s * 0.02)], col, edge, 1.6)
    c.rect(cx - s * 0.07, cy + s * 0.06, s * 0.14, s * 0.2, edge)
    c.rect(cx - s * 0.26, cy + s * 0.26, s * 0.52, s * 0.16, edge, s * 0.05)
    c.circle(cx - s * 0.1, cy - s * 0.26, s * 0.05, alpha(WHITE, 0.8))


def icon_grid(c, cx, cy, s, cols):
    q = s * 0.44
    for i, (dx, dy) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        c.rect(cx + dx * s * 0.26 - q / 2, cy + dy * s * 0.26 - q / 2, q, q, cols[i], q * 0.28)


def icon_speaker(c, cx, cy, s, col):
    c.poly([(cx - s * 0.42, cy - s * 0.14), (cx - s * 0.2, cy - s * 0.14), (cx + s * 0.06, cy - s * 0.4),
            (cx + s * 0.06, cy + s * 0.4), (cx - s * 0.2, cy + s * 0.14), (cx - s * 0.42, cy + s * 0.14)], col)
    for r in (0.22, 0.38):
        pts = [(cx + s * 0.1 + s * r * math.cos(a), cy + s * r * math.sin(a))
               for a in np.linspace(-0.9, 0.9, 12)]
        c.line(pts, s * 0.08, col)


def icon_person(c, cx, cy, s, col):
    c.circle(cx, cy - s * 0.25, s * 0.2, col)
    c.rect(cx - s * 0.32, cy + s * 0.02, s * 0.64, s * 0.44, col, s * 0.22)
    c.rect(cx - s * 0.32, cy + s * 0.24, s * 0.64, s * 0.22, col, s * 0.04)


def icon_star(c, cx, cy, r, fill, edge=None, ew=0.0):
    pts = star_points(cx, cy, r, r * 0.5)
    if edge is not None and ew > 0:
        c.line(pts + [pts[0], pts[1]], ew * 2, edge)
    c.poly(pts, fill)


def sparkle(c, cx, cy, r, col):
    """Four-pointed twinkle."""
    pts = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.28
        a = -math.pi / 2 + i * math.pi / 4
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    c.poly(pts, col)


def chevron_left(c, cx, cy, s, col, out=None):
    icon_chevron(c, cx, cy, s, col, out, left=True)
