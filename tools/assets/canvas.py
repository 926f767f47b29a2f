"""Vector drawing in design units, supersampled and reduced to the output scale."""

import math

import numpy as np
from PIL import Image, ImageChops, ImageDraw

from .text import TextDrawing


class Canvas(TextDrawing):
    """A picture of w x h design units drawn at scale s with supersampling ss.

    Coordinates are design units with the origin at the top-left corner and y
    pointing down.  push()/pop() apply a local offset, scale and mirror.
    Every shape is painted through a coverage mask, so colours with alpha
    blend over what is already drawn.
    """

    def __init__(self, w, h, s, ss=4, bg=None):
        self.w, self.h, self.s, self.ss = w, h, s, ss
        self.k = s * ss
        size = (int(round(w * self.k)), int(round(h * self.k)))
        self.img = Image.new("RGBA", size, bg if bg else (0, 0, 0, 0))
        self.t = [(1.0, 0.0, 1.0, 0.0)]  # x = ax*u + bx, y = ay*v + by

    # transforms ------------------------------------------------------------
    def push(self, tx=0.0, ty=0.0, sc=1.0, mirror_w=None):
        ax, bx, ay, by = self.t[-1]
        if mirror_w is None:
            lx, lbx = sc, tx
        else:
            lx, lbx = -sc, tx + sc * mirror_w
        self.t.append((ax * lx, ax * lbx + bx, ay * sc, ay * ty + by))

    def pop(self):
        self.t.pop()

    def pt(self, x, y):
        ax, bx, ay, by = self.t[-1]
        return ((ax * x + bx) * self.k, (ay * y + by) * self.k)

    def ln(self, v):
        return abs(self.t[-1][2]) * v * self.k

    def unit_scale(self):
        return abs(self.t[-1][2])

    # painting --------------------------------------------------------------
    def _paint(self, box, drawfn, fill):
        W, H = self.img.size
        x0 = max(0, int(math.floor(box[0])) - 2)
        y0 = max(0, int(math.floor(box[1])) - 2)
        x1 = min(W, int(math.ceil(box[2])) + 2)
        y1 = min(H, int(math.ceil(box[3])) + 2)
        if x1 <= x0 or y1 <= y0:
            return
        m = Image.new("L", (x1 - x0, y1 - y0), 0)
        drawfn(ImageDraw.Draw(m), x0, y0)
        self.composite_mask(m, x0, y0, fill)

    def composite_mask(self, m, x0, y0, fill):
        if callable(fill):
            layer = fill(x0, y0, m.size)
            layer.putalpha(ImageChops.multiply(layer.getchannel("A"), m))
        else:
            col = fill
            if col[3] < 255:
                a = col[3]
                m = m.point(lambda v: v * a // 255)
            layer = Image.new("RGBA", m.size, col[:3] + (255,))
            layer.putalpha(m)
        self.img.alpha_composite(layer, (x0, y0))

    @staticmethod
    def _box(pts):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        return (min(xs), min(ys), max(xs), max(ys))

    # shapes ------------------------------------------------------------------
    def rect(self, x, y, w, h, fill, r=0.0, outline=None, ow=0.0):
        if outline is not None and ow > 0:
            self.rect(x, y, w, h, outline, r)
            self.rect(x + ow, y + ow, w - 2 * ow, h - 2 * ow, fill, max(0.0, r - ow))
            return
        if w <= 0 or h <= 0 or fill is None:
            return
        b = self._box([self.pt(x, y), self.pt(x + w, y + h)])
        rr = min(self.ln(r), (b[2] - b[0]) / 2, (b[3] - b[1]) / 2)

        def d(dr, ox, oy):
            xy = (b[0] - ox, b[1] - oy, b[2] - ox - 1, b[3] - oy - 1)
            if rr >= 1:
                dr.rounded_rectangle(xy, radius=rr, fill=255)
            else:
                dr.rectangle(xy, fill=255)

        self._paint(b, d, fill)

    def ellipse(self, cx, cy, rx, ry, fill, outline=None, ow=0.0):
        if outline is not None and ow > 0:
            self.ellipse(cx, cy, rx, ry, outline)
            self.ellipse(cx, cy, rx - ow, ry - ow, fill)
            return
        if rx <= 0 or ry <= 0 or fill is None:
            return
        b = self._box([self.pt(cx - rx, cy - ry), self.pt(cx + rx, cy + ry)])

        def d(dr, ox, oy):
            dr.ellipse((b[0] - ox, b[1] - oy, b[2] - ox, b[3] - oy), fill=255)

        self._paint(b, d, fill)

    def circle(self, cx, cy, r, fill, outline=None, ow=0.0):
        self.ellipse(cx, cy, r, r, fill, outline, ow)

    def poly(self, pts, fill, outline=None, ow=0.0):
        if outline is not None and ow > 0:
            self.line(list(pts) + [pts[0]], ow * 2, outline)
        P = [self.pt(x, y) for x, y in pts]
        b = self._box(P)

        def d(dr, ox, oy):
            dr.polygon([(x - ox, y - oy) for x, y in P], fill=255)

        self._paint(b, d, fill)

    def line(self, pts, width, fill, caps=True):
        """Thick polyline with round joints and (optionally) round caps."""
        P = [self.pt(x, y) for x, y in pts]
        wpx = self.ln(width)
        b = self._box(P)
        b = (b[0] - wpx, b[1] - wpx, b[2] + wpx, b[3] + wpx)

        def d(dr, ox, oy):
            Q = [(x - ox, y - oy) for x, y in P]
            dr.line(Q, fill=255, width=max(1, int(round(wpx))), joint="curve")
            if caps:
                r = wpx / 2
                for (x, y) in (Q[0], Q[-1]):
                    dr.ellipse((x - r, y - r, x + r, y + r), fill=255)

        self._paint(b, d, fill)

    def gradient_rect(self, x, y, w, h, top, bottom, r=0.0):
        """Vertical gradient fill inside a rounded rectangle."""
        def fill(x0, y0, size):
            ys = np.arange(size[1], dtype=np.float32) + y0
            py0 = self.pt(0, y)[1]
            py1 = self.pt(0, y + h)[1]
            t = np.clip((ys - py0) / max(1.0, py1 - py0), 0, 1)[:, None]
            c0 = np.array(top, np.float32)
            c1 = np.array(bottom, np.float32)
            arr = c0 + (c1 - c0) * t[..., None]
            arr = np.broadcast_to(arr, (size[1], size[0], 4)).astype(np.uint8)
            return Image.fromarray(np.ascontiguousarray(arr), "RGBA")

        self.rect(x, y, w, h, fill, r)

    def radial(self, cx, cy, r, stops, fx=None, fy=None, rscale=1.0):
        """Disc of radius r filled with a radial gradient.

        stops: list of (t, colour) with t in 0..1 measured from the focus (fx, fy)
        over rscale * r.
        """
        fx = cx if fx is None else fx
        fy = cy if fy is None else fy
        FX, FY = self.pt(fx, fy)
        R = self.ln(r * rscale)
        ts = np.array([s[0] for s in stops], np.float32)
        cs = np.array([s[1] for s in stops], np.float32)

        def fill(x0, y0, size):
            xs = np.arange(size[0], dtype=np.float32) + x0 + 0.5 - FX
            ys = np.arange(size[1], dtype=np.float32) + y0 + 0.5 - FY
            d = np.sqrt(xs[None, :] ** 2 + ys[:, None] ** 2) / max(1.0, R)
            d = np.clip(d, 0, 1)
            out = np.empty((size[1], size[0], 4), np.float32)
            for ch in range(4):
                out[..., ch] = np.interp(d, ts, cs[:, ch])
            return Image.fromarray(np.clip(out + 0.5, 0, 255).astype(np.uint8), "RGBA")

        self.circle(cx, cy, r, fill)

    # result --------------------------------------------------------------------
    def finish(self):
        out = (int(round(self.w * self.s)), int(round(self.h * self.s)))
        if self.img.size == out:
            return self.img
        return self.img.resize(out, Image.LANCZOS)
