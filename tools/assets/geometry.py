"""Outlines as point lists in design units: stars and elliptic arcs."""

import math


def star_points(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def ellipse_pts(cx, cy, rx, ry, rot, t0, t1, n=40):
    ca, sa = math.cos(rot), math.sin(rot)
    out = []
    for i in range(n + 1):
        t = t0 + (t1 - t0) * i / n
        ex, ey = rx * math.cos(t), ry * math.sin(t)
        out.append((cx + ex * ca - ey * sa, cy + ex * sa + ey * ca))
    return out
