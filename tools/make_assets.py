#!/usr/bin/python3
"""Draws every picture, sprite sheet and sound of Tindrakel and puts the font in place.

Run with Debian's interpreter (it needs python3-pil and python3-numpy, and
oggenc from vorbis-tools):

    /usr/bin/python3 tools/make_assets.py --out build/assets

Output, under the given folder:
    res/      pictures and sheets at 1x (design 640x960)
    res2x/    the same file names at exactly twice the pixel size
    sounds/   the sound effects as .ogg
    fonts/    rounded-x-mplus-1m-medium.ttf (Motoya L Maruberi) and its licence
    icons/    the app icon at 192 and 512 pixels, and a maskable one (the web page's)

Every picture is vector-drawn in design units by one function that is run at
scale 1 and 2 (supersampled, then reduced), so both sizes match.  The output is
deterministic: fixed geometry, seeded noise, no timestamps in PNG or Ogg files.
On success the script prints one summary line.
"""

import argparse
import math
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile
import time
import wave
from multiprocessing import Pool

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFont

# ---------------------------------------------------------------------------
# Palette and type
# ---------------------------------------------------------------------------


def hexc(h, a=255):
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


PAPER = hexc("F6EBD9")
FLOOR = hexc("FFF8EE")
INK = (48, 75, 82, 255)
DEEP = (33, 52, 57, 255)
CORAL = hexc("FF6F59")
SUN = hexc("FFC94A")
LEAF = hexc("3CC47C")
BERRY = hexc("E8446A")
BLUE = hexc("3D8BFF")
GREEN = hexc("3CC47C")
PINK = hexc("FF6FA8")
YELLOW = hexc("FFD23F")
WHITE = (255, 255, 255, 255)
BALLS = {"b": BLUE, "g": GREEN, "p": PINK, "y": YELLOW}
BALL_ORDER = ["b", "g", "p", "y"]


def mix(c1, c2, t):
    """Linear blend from c1 (t=0) to c2 (t=1); alpha of c1 kept."""
    return tuple(int(round(c1[i] + (c2[i] - c1[i]) * t)) for i in range(3)) + (c1[3],)


def darker(c, f):
    return tuple(int(round(v * (1.0 - f))) for v in c[:3]) + (c[3],)


def lighter(c, f):
    return mix(c, WHITE, f)


def alpha(c, a):
    return c[:3] + (int(round(a * 255)),)


INK_SOFT = mix(INK, FLOOR, 0.55)      # secondary text, thin rules
PAPER_DARK = darker(PAPER, 0.08)      # dots and stripes on paper
LINE_LIGHT = mix(INK, WHITE, 0.45)    # highlight on the inner edge of walls

FONT_NAME = "rounded-x-mplus-1m-medium.ttf"
FONT_PACKAGE = "fonts-motoya-l-maruberi"
FONT_SOURCE = "MTLmr3m.ttf"


def package_files(pkg):
    try:
        out = subprocess.run(["dpkg", "-L", pkg], capture_output=True, text=True, check=True).stdout
        return out.splitlines()
    except (OSError, subprocess.CalledProcessError):
        return []


def find_font():
    for p in package_files(FONT_PACKAGE):
        if p.endswith("/" + FONT_SOURCE) and os.path.isfile(p):
            return p
    for root, _dirs, files in os.walk("/usr/share/fonts"):
        if FONT_SOURCE in files:
            return os.path.join(root, FONT_SOURCE)
    sys.exit("make_assets: font %s of package %s not found" % (FONT_SOURCE, FONT_PACKAGE))


FONT_PATH = None
_fonts = {}
REF = 8  # measuring size factor: layout decisions are taken at size*REF px, whatever the scale


def font(px):
    px = max(1, int(round(px)))
    f = _fonts.get(px)
    if f is None:
        f = _fonts[px] = ImageFont.truetype(FONT_PATH, px)
    return f


def text_width(s, size):
    """Advance width of s in design units at the given font size."""
    return font(size * REF).getlength(s) / REF


def fit_size(s, size, maxw, bold=0.0):
    """Largest size (step 0.5, not above `size`) at which s fits into maxw units."""
    while size > 6 and text_width(s, size) + 2 * bold * size > maxw:
        size -= 0.5
    return size


CAP = 0.77  # cap height of the font, in em


# ---------------------------------------------------------------------------
# Canvas: vector drawing in design units, supersampled
# ---------------------------------------------------------------------------


class Canvas:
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

    # text ------------------------------------------------------------------
    def text(self, x, y, s, size, fill, anchor="mm", bold=0.035, outline=None, ow=0.0, maxw=None):
        """Draw one line of text.

        anchor: horizontal l/m/r and vertical t (cap top), m (cap middle),
        b (baseline).  bold thickens the strokes (fraction of the size);
        outline/ow draw a contour of ow units around the letters.  With maxw
        the size shrinks until the line fits.  Returns the size used.
        """
        if not s:
            return size
        if maxw is not None:
            size = fit_size(s, size, maxw, bold + (ow / size if ow else 0))
        sc = self.unit_scale()
        px = size * sc * self.k
        f = font(px)
        adv = f.getlength(s) / (sc * self.k)  # in local design units
        ha, va = anchor[0], anchor[1]
        lx = {"l": x, "m": x - adv / 2, "r": x - adv}[ha]
        base = {"t": y + CAP * size, "m": y + CAP * size / 2, "b": y}[va]
        ax = self.t[-1][0]
        if ax < 0:  # never mirror letters: place the line by its mirrored centre
            cxp = self.pt(lx + adv / 2, base)
            X = cxp[0] - f.getlength(s) / 2
            Y = cxp[1]
        else:
            X, Y = self.pt(lx, base)
        swb = int(round(bold * px))
        pad = int(px * 0.5 + (ow * sc * self.k if ow else 0) + swb + 4)
        box = (X - pad, Y - px * 1.1 - pad, X + f.getlength(s) + pad, Y + px * 0.3 + pad)

        def layer(stroke):
            def d(dr, ox, oy):
                dr.text((X - ox, Y - oy), s, font=f, fill=255, anchor="ls",
                        stroke_width=stroke, stroke_fill=255)
            return d

        if outline is not None and ow > 0:
            self._paint(box, layer(swb + int(round(ow * sc * self.k))), outline)
        self._paint(box, layer(swb), fill)
        return size

    def runs(self, x, y, parts, size, anchor="mm", bold=0.035, maxw=None, outline=None, ow=0.0):
        """One line made of differently coloured parts [(text, colour), ...]."""
        whole = "".join(p[0] for p in parts)
        if maxw is not None:
            size = fit_size(whole, size, maxw, bold)
        total = text_width(whole, size)
        lx = {"l": x, "m": x - total / 2, "r": x - total}[anchor[0]]
        for s, col in parts:
            self.text(lx, y, s, size, col, anchor="l" + anchor[1], bold=bold, outline=outline, ow=ow)
            lx += text_width(s, size)
        return size

    def paragraph(self, x, y, s, size, maxw, fill, lh=1.45, align="l", bold=0.02):
        """Wrapped text whose first cap top is at y; returns the y below the last line."""
        lines = wrap(s, size, maxw)
        for i, line in enumerate(lines):
            ly = y + i * size * lh
            ax = {"l": x, "m": x + maxw / 2, "r": x + maxw}[align]
            self.text(ax, ly, line, size, fill, anchor=align + "t", bold=bold)
        return y + len(lines) * size * lh

    # result --------------------------------------------------------------------
    def finish(self):
        out = (int(round(self.w * self.s)), int(round(self.h * self.s)))
        if self.img.size == out:
            return self.img
        return self.img.resize(out, Image.LANCZOS)


NO_LINE_START = set("、。，．,.!?！？」』）)ーぁぃぅぇぉっゃゅょァィゥェォッャュョ…〜")
NO_LINE_END = set("「『（(")


def tokens(s):
    """Split text into wrap units: ASCII words (with their trailing space) or single CJK characters."""
    out = []
    i = 0
    while i < len(s):
        ch = s[i]
        if ord(ch) < 0x2000 and ch != " ":
            j = i
            while j < len(s) and ord(s[j]) < 0x2000 and s[j] != " ":
                j += 1
            while j < len(s) and s[j] == " ":
                j += 1
            out.append(s[i:j])
            i = j
        elif ch == " ":
            out.append(ch)
            i += 1
        else:
            out.append(ch)
            i += 1
    return out


def wrap(s, size, maxw):
    """Greedy line breaking for English and Japanese (with simple kinsoku)."""
    lines = []
    for para in s.split("\n"):
        cur = ""
        for tok in tokens(para):
            trial = cur + tok
            if cur and text_width(trial.rstrip(), size) > maxw:
                if tok[0] in NO_LINE_START and len(cur) > 1 and ord(cur[-1]) >= 0x2000:
                    # pull the last character down with the forbidden one
                    lines.append(cur[:-1].rstrip())
                    cur = cur[-1] + tok
                elif cur[-1] in NO_LINE_END:
                    lines.append(cur[:-1].rstrip())
                    cur = cur[-1] + tok
                else:
                    lines.append(cur.rstrip())
                    cur = tok.lstrip()
            else:
                cur = trial
        lines.append(cur.rstrip())
    return lines


def para_height(s, size, maxw, lh=1.45):
    return len(wrap(s, size, maxw)) * size * lh


# ---------------------------------------------------------------------------
# Building blocks: items, buttons, icons, panels
# ---------------------------------------------------------------------------


def supersampling(w, h):
    """Finer supersampling for small pictures, coarser for the big ones (time and memory)."""
    a = w * h
    if a <= 160000:
        return 4
    if a <= 450000:
        return 3
    return 2


class Frame:
    """One picture (a sheet frame or a separate file) drawn by draw(canvas)."""

    def __init__(self, name, w, h, draw, ss=None):
        self.name, self.w, self.h, self.draw = name, w, h, draw
        self.ss = ss or supersampling(w, h)

    def names(self):
        return [(self.name, self.w, self.h)]

    def render(self, s):
        c = Canvas(self.w, self.h, s, self.ss)
        self.draw(c)
        return {self.name: c.finish()}


STYLES = {
    # face, border, shadow, text, text outline
    "primary": (CORAL, None, darker(CORAL, 0.30), WHITE, darker(CORAL, 0.32)),
    "secondary": (FLOOR, INK, INK, INK, None),
    "sun": (SUN, None, darker(SUN, 0.32), INK, None),
    "leaf": (LEAF, None, darker(LEAF, 0.32), WHITE, darker(LEAF, 0.35)),
}

SHADOW = 4  # drop shadow of buttons and the travel of a pressed button, in design units


def darken_image(img, f):
    arr = np.asarray(img).astype(np.float32)
    arr[..., :3] *= (1.0 - f)
    return Image.fromarray(np.clip(arr + 0.5, 0, 255).astype(np.uint8), "RGBA")


def grey_image(img):
    arr = np.asarray(img).astype(np.float32)
    lum = arr[..., 0] * 0.299 + arr[..., 1] * 0.587 + arr[..., 2] * 0.114
    g = lum * 0.45 + 0.55 * 226.0
    arr[..., 0] = g
    arr[..., 1] = g
    arr[..., 2] = g * 0.985
    arr[..., 3] *= 0.92
    return Image.fromarray(np.clip(arr + 0.5, 0, 255).astype(np.uint8), "RGBA")


def solid_like(img, col):
    layer = Image.new("RGBA", img.size, col[:3] + (255,))
    a = img.getchannel("A")
    if col[3] < 255:
        a = a.point(lambda v: v * col[3] // 255)
    layer.putalpha(a)
    return layer


class Button:
    """Three faces of a button: base.png (raised, with shadow), base_hi.png
    (10 % darker, pushed down by the shadow height, no shadow) and base_off.png
    (greyed and lighter).  content(c, w, h, style) draws the label on the face."""

    def __init__(self, base, w, h, style, content, radius=None,
                 faces=("", "_hi", "_off"), chosen_style=None):
        self.base, self.w, self.h, self.style = base, w, h, style
        self.content = content
        self.radius = (h - SHADOW) / 2 if radius is None else radius
        self.faces = faces
        self.chosen_style = chosen_style  # toggles: the _hi face is drawn in this style
        self.ss = supersampling(w, h)

    def names(self):
        return [(self.base + f + ".png", self.w, self.h) for f in self.faces]

    def face(self, s, style):
        fh = self.h - SHADOW
        c = Canvas(self.w, fh, s, self.ss)
        face, border, _shadow, _t, _o = STYLES[style]
        c.rect(0, 0, self.w, fh, face, self.radius, border, 3 if border else 0)
        if border is None:  # soft gloss on coloured faces
            inset = 6
            c.rect(inset, 4, self.w - 2 * inset, fh * 0.42, alpha(WHITE, 0.16),
                   max(0, min(self.radius, fh * 0.42 / 2) - 2))
        self.content(c, self.w, fh, style)
        return c.finish()

    def render(self, s):
        W, H, sh = self.w * s, self.h * s, SHADOW * s
        face = self.face(s, self.style)
        normal = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        normal.alpha_composite(solid_like(face, STYLES[self.style][2]), (0, sh))
        normal.alpha_composite(face, (0, 0))
        out = {}
        for f in self.faces:
            name = self.base + f + ".png"
            if f == "":
                out[name] = normal
            elif f == "_hi":
                hi = Image.new("RGBA", (W, H), (0, 0, 0, 0))
                src = self.face(s, self.chosen_style) if self.chosen_style else face
                hi.alpha_composite(darken_image(src, 0.10) if not self.chosen_style else src, (0, sh))
                out[name] = hi
            elif f == "_off":
                out[name] = grey_image(normal)
        return out


def text_style(style):
    _f, _b, _s, tcol, tout = STYLES[style]
    return tcol, tout


def label2(en, ja=None, en_size=32, ja_size=16, icon=None, icon_w=0):
    """Button content: a bold English word with an optional small Japanese line
    and an optional icon drawn left of the words."""

    def draw(c, w, h, style):
        tcol, tout = text_style(style)
        ow = 2.2 if tout else 0
        block_w = max(text_width(en, en_size), text_width(ja, ja_size) if ja else 0)
        block_w = min(block_w, w - 40 - (icon_w + 10 if icon else 0))
        total = block_w + (icon_w + 10 if icon else 0)
        x0 = (w - total) / 2
        cx = x0 + (icon_w + 10 if icon else 0) + block_w / 2
        if icon:
            icon(c, x0 + icon_w / 2, h / 2, icon_w, tcol, tout)
        if ja:
            ey = h / 2 - 8
            c.text(cx, ey, en, en_size, tcol, "mm", bold=0.05, outline=tout, ow=ow, maxw=block_w)
            c.text(cx, ey + en_size * 0.5 + 12, ja, ja_size, tcol, "mm", bold=0.03,
                   outline=tout, ow=ow * 0.6, maxw=block_w)
        else:
            c.text(cx, h / 2, en, en_size, tcol, "mm", bold=0.05, outline=tout, ow=ow, maxw=block_w)

    return draw


# icons: (c, cx, cy, size, colour, outline) -----------------------------------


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


def star_points(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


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


# ---------------------------------------------------------------------------
# Pictograms: a figure seen as the player sees their own body (its left on the
# left), mittens marked L and R, and overlays that light the body part to pass
# and show the way around it.
# ---------------------------------------------------------------------------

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


def ellipse_pts(cx, cy, rx, ry, rot, t0, t1, n=40):
    ca, sa = math.cos(rot), math.sin(rot)
    out = []
    for i in range(n + 1):
        t = t0 + (t1 - t0) * i / n
        ex, ey = rx * math.cos(t), ry * math.sin(t)
        out.append((cx + ex * ca - ey * sa, cy + ex * sa + ey * ca))
    return out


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


# ---------------------------------------------------------------------------
# Shared pieces: header, footer, play area, digits, balls
# ---------------------------------------------------------------------------


def draw_header(c):
    w, h = c.w, c.h
    band(c, w, h, INK, "center")
    cy = 44
    c.text(w / 2, cy, "Tindrakel", 40, FLOOR, "mm", bold=0.05)
    half = text_width("Tindrakel", 40) / 2 + 30
    for i, key in enumerate(BALL_ORDER):
        side = -1 if i < 2 else 1
        off = half + (i % 2 if side > 0 else 1 - i % 2) * 22
        c.circle(w / 2 + side * off, cy, 7, BALLS[key])


def draw_footer(c):
    w, h = c.w, c.h
    cy = h / 2
    c.line([(60, cy), (w / 2 - 64, cy)], 3, INK_SOFT)
    c.line([(w / 2 + 64, cy), (w - 60, cy)], 3, INK_SOFT)
    for i, key in enumerate(BALL_ORDER):
        c.circle(w / 2 - 36 + i * 24, cy, 7, BALLS[key])


def draw_title_header(c):
    w, h = c.w, c.h
    band(c, w, h, INK, "center")
    for i in range(-6, 7):
        key = BALL_ORDER[i % 4]
        c.circle(w / 2 + i * 46, 42, 6 if i % 2 else 9, alpha(BALLS[key], 0.9))


def draw_mission_header(c):
    w, h = c.w, c.h
    band(c, w, h, INK, "right")
    for i, key in enumerate(["b", "p", "y"]):
        c.circle(w - 70 + i * 22, 44, 7, BALLS[key])


def draw_timeleft_base(c):
    # the digits sit at x 342..426, y 6..42; the pill is set right of centre to
    # balance the exit button at the left of the header
    x0, x1 = 140, 464
    c.rect(x0, 0, x1 - x0, 48, FLOOR, 24, SUN, 3)
    icon_clock(c, 174, 24, 30, CORAL)
    c.text(202, 24, "TIME LEFT", 26, INK, "lm", bold=0.05, maxw=132)
    c.text(432, 40, "s", 22, INK, "lb", bold=0.05)


def draw_mission_footer(c):
    # digits: mission number at x 512.., 18 above the bottom; the count at 602..
    h = c.h
    card(c, 456, 2, 196, 82, FLOOR, INK, 3, 20)
    icon_flag(c, 488, 46, 34, CORAL)
    c.text(577, 18, "MISSION", 15, INK, "mm", bold=0.06)
    c.line([(597.6, h - 20), (600.8, h - 44)], 2, INK_SOFT)


def draw_playarea(c):
    w, h = c.w, c.h
    t = 16
    c.rect(0, 0, w, h, INK, 12)
    c.rect(t, t, w - 2 * t, h - 2 * t, FLOOR)
    # faint guide dots on the floor
    for gy in range(t + 32, h - t - 16, 40):
        for gx in range(t + 34, w - t - 16, 40):
            c.circle(gx, gy, 1.8, PAPER_DARK)
    # thin highlight along the inner edge of the walls
    hl = 2.2
    c.rect(t - hl - 1, t - hl - 1, w - 2 * (t - hl - 1), hl, LINE_LIGHT)
    c.rect(t - hl - 1, h - t + 1, w - 2 * (t - hl - 1), hl, LINE_LIGHT)
    c.rect(t - hl - 1, t - hl - 1, hl, h - 2 * (t - hl - 1), LINE_LIGHT)
    c.rect(w - t + 1, t - hl - 1, hl, h - 2 * (t - hl - 1), LINE_LIGHT)


def draw_digit(d, style):
    def draw(c):
        w, h = c.w, c.h
        if style == "2x":
            c.text(w / 2, h / 2, str(d), h * 0.98, CORAL, "mm", bold=0.03, outline=INK, ow=3.2)
        else:
            c.text(w / 2, h / 2, str(d), h * 1.05, INK, "mm", bold=0.06)
    return draw


def draw_ball(key):
    col = BALLS[key]

    def draw(c):
        d = c.w
        r = d / 2
        c.radial(r, r, r, [(0.0, lighter(col, 0.6)), (0.45, col), (1.0, darker(col, 0.3))],
                 fx=r * 0.72, fy=r * 0.62, rscale=1.25)
        ring = darker(col, 0.35)
        # thin rim
        pts = ellipse_pts(r, r, r - 0.9, r - 0.9, 0, 0, 2 * math.pi, 60)
        c.line(pts, 1.6, ring)
        c.ellipse(r * 0.68, r * 0.56, r * 0.3, r * 0.2, alpha(WHITE, 0.85))
        c.circle(r * 1.32, r * 1.36, r * 0.1, alpha(WHITE, 0.35))
    return draw


def draw_aura(key):
    col = lighter(BALLS[key], 0.15)

    def draw(c):
        r = c.w / 2
        c.radial(r, r, r, [(0.0, alpha(col, 0.62)), (0.55, alpha(col, 0.38)), (1.0, alpha(col, 0.0))])
    return draw


def draw_bomb(c):
    w = c.w
    cx = cy = w / 2
    c.circle(cx, cy, 86, alpha(CORAL, 0.18))
    outer = star_points(cx, cy, 86, 54, n=12, rot=-math.pi / 2)
    c.poly(outer, CORAL, INK, 2.5)
    inner = star_points(cx, cy, 60, 38, n=12, rot=-math.pi / 2 + math.pi / 12)
    c.poly(inner, SUN)
    c.circle(cx, cy, 26, FLOOR)
    for i in range(8):
        a = i * math.pi / 4 + 0.3
        c.circle(cx + math.cos(a) * 80, cy + math.sin(a) * 80, 5 if i % 2 else 7,
                 BALLS[BALL_ORDER[i % 4]])


def countdown_word(word, col, size):
    def draw(c):
        w, h = c.w, c.h
        c.text(w / 2 + 5, h / 2 + 8, word, size, alpha(INK, 0.25), "mm", bold=0.03, outline=alpha(INK, 0.25), ow=12)
        c.text(w / 2, h / 2, word, size, col, "mm", bold=0.03, outline=INK, ow=11)
        c.text(w / 2, h / 2, word, size, col, "mm", bold=0.03)
    return draw


def outcome_badge(en, ja, col, icon=None):
    def draw(c):
        w, h = c.w, c.h
        x, y, bw, bh = 24, 14, w - 48, h - 34
        c.rect(x + 4, y + 10, bw, bh, alpha(INK, 0.25), 48)
        c.rect(x, y, bw, bh, col, 48, WHITE, 6)
        c.rect(x + 16, y + 12, bw - 32, bh * 0.36, alpha(WHITE, 0.14), 30)
        c.text(w / 2, y + bh * 0.42, en, 72, WHITE, "mm", bold=0.04, outline=darker(col, 0.35), ow=4,
               maxw=bw - 60)
        c.text(w / 2, y + bh * 0.78, ja, 30, WHITE, "mm", bold=0.04, outline=darker(col, 0.35), ow=2.5)
    return draw


# ---------------------------------------------------------------------------
# Mission briefing
# ---------------------------------------------------------------------------

SIDE_WORD = {"l": "LEFT", "r": "RIGHT"}
SIDE_JA = {"l": "左", "r": "右"}
THROUGH = [
    # frame suffix, English before/after the side word, Japanese
    ("neck", ("via ", " side of neck"), "首の{}側を通して"),
    ("arm", ("under the ", " arm"), "{}腕の下を通して"),
    ("waist", ("via ", " side of waist"), "腰の{}側を通して"),
    ("leg", ("under the ", " leg"), "{}足の下を通して"),
]
BODY_NAMES = {
    ("l", "neck"): "03mission_leftneck.png", ("r", "neck"): "03mission_rightneck.png",
    ("l", "arm"): "03mission_underleftarm.png", ("r", "arm"): "03mission_underrightarm.png",
    ("l", "waist"): "03mission_leftwaist.png", ("r", "waist"): "03mission_rightwaist.png",
    ("l", "leg"): "03mission_underleftleg.png", ("r", "leg"): "03mission_underrightleg.png",
}

CAPTION_W, CAPTION_H = 284, 64


def mission_caption(parts, ja, align):
    """Caption under a pictogram; left captions hug their right edge (towards the
    picture above them), right ones their left edge."""

    def draw(c):
        x = CAPTION_W - 8 if align == "r" else 8
        c.runs(x, 22, parts, 25, anchor=align + "m", bold=0.05, maxw=CAPTION_W - 16)
        c.text(x, 49, ja, 19, INK, align + "m", bold=0.03, maxw=CAPTION_W - 16)
    return draw


def draw_mission_contents(c):
    w, h = c.w, c.h
    c.rect(0, 0, w, h, PAPER, 30)
    # reading order of the two pictures: 1 (start) then 2 (the way and the end)
    for i, x in enumerate((128 + 16, w - 128 - 16)):
        c.circle(x, 34, 15, CORAL)
        c.text(x, 34, str(i + 1), 20, WHITE, "mm", bold=0.08)
    icon_chevron(c, w / 2, 62, 30, CORAL)
    c.line([(22, 292), (w - 22, 292)], 2, PAPER_DARK)


def draw_mission_bottom(c):
    w = c.w
    c.text(w / 2, 30, "Pass the phone, keep the ball off the walls!", 22, INK, "mm", bold=0.04, maxw=w - 40)
    c.text(w / 2, 60, "ボールを壁に当てずにスマホを渡そう！", 19, INK, "mm", bold=0.03, maxw=w - 40)


def mission_sheets():
    m1 = [
        Frame("03mission_title.png", 360, 92, lambda c: ribbon(c, c.w, c.h, SUN, "MISSION", "ミッション")),
        Frame("03mission_bottom.png", 588, 100, draw_mission_bottom),
        Frame("03mission_contents.png", 588, 440, draw_mission_contents),
    ]
    for side in ("l", "r"):
        word = SIDE_WORD[side]
        m1.append(Frame("03mission_from%shand_txt.png" % side, CAPTION_W, CAPTION_H,
                        mission_caption([("from the ", INK), (word, CORAL), (" hand", INK)],
                                        SIDE_JA[side] + "手から", "r")))
        m1.append(Frame("03mission_to%shand_txt.png" % side, CAPTION_W, CAPTION_H,
                        mission_caption([("into the ", INK), (word, CORAL), (" hand", INK)],
                                        SIDE_JA[side] + "手へ", "l")))
        for suffix, (pre, post), ja in THROUGH:
            m1.append(Frame("03mission_through%s%s_txt.png" % (side, suffix), CAPTION_W, CAPTION_H,
                            mission_caption([(pre, INK), (word, CORAL), (post, INK)],
                                            ja.format(SIDE_JA[side]), "l")))
    m2 = [
        Frame("03mission_lefthand.png", FIG_W, FIG_H, lambda c: figure(c, "l")),
        Frame("03mission_righthand.png", FIG_W, FIG_H, lambda c: figure(c, "r")),
    ]
    for (side, part), name in sorted(BODY_NAMES.items(), key=lambda kv: kv[1]):
        m2.append(Frame(name, FIG_W, FIG_H, (lambda p, sd: lambda c: body_overlay(c, p, sd))(part, side)))
    return m1, m2


# ---------------------------------------------------------------------------
# Play and result
# ---------------------------------------------------------------------------


def play_sheets():
    p1 = [
        Button("04play_cancelingbtn", 220, 84, "primary",
               label2("Done!", "できた！", 32, 16, icon=icon_check, icon_w=30)),
        Button("04play_nextbtn", 220, 84, "primary",
               label2("Next", "つぎへ", 32, 16, icon=icon_play, icon_w=24)),
        Button("04play_endbtn", 220, 84, "primary",
               label2("Finish", "おわり", 32, 16, icon=icon_flag, icon_w=28)),
        Frame("04play_bomb.png", 180, 180, draw_bomb),
    ]
    for key in BALL_ORDER:
        p1.append(Frame("ball_%s.png" % key, 52, 52, draw_ball(key)))
        p1.append(Frame("ball_%s_aura.png" % key, 64, 64, draw_aura(key)))
    p2 = [
        Frame("0401play_ready.png", 560, 220, countdown_word("Ready", CORAL, 150)),
        Frame("0402play_get.png", 560, 220, countdown_word("Get", CORAL, 160)),
        Frame("0403play_set.png", 560, 220, countdown_word("Set", CORAL, 160)),
        Frame("0404play_go.png", 560, 220, countdown_word("Go!", SUN, 190)),
        Frame("04play_completed.png", 560, 240, outcome_badge("Completed!", "ミッション成功！", LEAF)),
        Frame("04play_failed.png", 560, 240, outcome_badge("Failed", "ミッション失敗…", BERRY)),
        Frame("04play_timeover.png", 560, 240, outcome_badge("Time over", "タイムオーバー", BERRY)),
    ]
    return p1, p2


def chip(c, x_right, cy, en, ja, col, w=196):
    """Caption chip, right-aligned at x_right, vertically centred on cy."""
    h = 38
    c.rect(x_right - w, cy - h / 2, w, h, col, h / 2)
    c.text(x_right - w + 16, cy, en, 21, INK, "lm", bold=0.05, maxw=w - 80)
    c.text(x_right - 14, cy + 1, ja, 14, INK, "rm", bold=0.03, maxw=70)


def draw_result_teamtitle(c):
    chip(c, 212, 24, "Team", "チーム", SUN)
    chip(c, 212, 72, "Players", "人数", lighter(SUN, 0.45))


def draw_result_timetitle(c):
    chip(c, 212, 24, "Time left", "残り時間", lighter(SUN, 0.45))
    chip(c, 212, 90, "Score", "スコア", SUN)
    chip(c, 212, 156, "Best", "ベスト", lighter(SUN, 0.45))


def result_banner(en, ja, col, good):
    def draw(c):
        # the visible banner is 500 units wide; the 40 clear units on the right
        # centre it on the play area
        w, h = 500, c.h
        c.rect(4, 10, w - 8, h - 12, alpha(INK, 0.2), 32)
        c.rect(0, 2, w - 4, h - 10, col, 32, WHITE, 4)
        cx = (w - 4) / 2
        if good:
            icon_star(c, 48, h / 2 - 4, 22, SUN, WHITE, 2)
            icon_star(c, w - 52, h / 2 - 4, 22, SUN, WHITE, 2)
        c.text(cx, 34, en, 32, WHITE, "mm", bold=0.05, outline=darker(col, 0.35), ow=2.5, maxw=w - 150)
        c.text(cx, 62, ja, 18, WHITE, "mm", bold=0.04, outline=darker(col, 0.35), ow=1.8, maxw=w - 150)
    return draw


SPARKLES = [
    # x, y, size, colour, phase
    (34, 30, 16, SUN, 0.0), (78, 62, 11, PINK, 0.33), (112, 26, 9, BLUE, 0.66),
    (22, 86, 9, LEAF, 0.5), (96, 98, 7, SUN, 0.15),
    (586, 30, 16, SUN, 0.5), (542, 62, 11, BLUE, 0.83), (508, 24, 9, PINK, 0.16),
    (598, 86, 9, YELLOW, 0.0), (524, 98, 7, LEAF, 0.66),
]
CONFETTI = [(60, 12, BERRY), (140, 44, SUN), (18, 52, BLUE), (480, 40, LEAF), (566, 8, PINK), (604, 54, CORAL),
            (120, 80, PINK), (500, 84, SUN)]


def result_anime(frame):
    def draw(c):
        for x, y, s, col, ph in SPARKLES:
            k = 0.45 + 0.55 * (0.5 + 0.5 * math.cos(2 * math.pi * (frame / 3.0 + ph)))
            sparkle(c, x, y, s * k + 2, col)
        for i, (x, y, col) in enumerate(CONFETTI):
            yy = y + frame * 9
            a = (frame * 0.7 + i) % math.pi
            dx, dy = math.cos(a) * 6, math.sin(a) * 3
            c.line([(x - dx, yy - dy), (x + dx, yy + dy)], 4, col)
    return draw


def playresult_sheet():
    items = [
        Frame("04play_result_title.png", 360, 92, lambda c: ribbon(c, c.w, c.h, SUN, "RESULT", "結果")),
        Frame("04play_result_accomplished.png", 540, 90,
              result_banner("All missions accomplished!", "全ミッション達成！", LEAF, True)),
        Frame("04play_result_failed.png", 540, 90,
              result_banner("Mission failed", "ミッション失敗", BERRY, False)),
        Frame("04play_result_teamnametitle.png", 220, 96, draw_result_teamtitle),
        Frame("04play_result_timelefttitle.png", 220, 180, draw_result_timetitle),
    ]
    for f in (1, 2, 3):
        items.append(Frame("04play_resultanime%d.png" % f, 620, 120, result_anime(f - 1)))
    return items


# ---------------------------------------------------------------------------
# Title
# ---------------------------------------------------------------------------

WORD_COLOURS = [CORAL, BLUE, SUN, LEAF, PINK, CORAL, BLUE, SUN, LEAF]


def wordmark(c, cx, cy, size, ow=None):
    word = "Tindrakel"
    ow = size * 0.1 if ow is None else ow
    total = text_width(word, size)
    x = cx - total / 2
    for i, ch in enumerate(word):
        c.text(x + 4, cy + 6, ch, size, alpha(INK, 0.22), "lm", bold=0.03, outline=alpha(INK, 0.22), ow=ow)
        x += text_width(ch, size)
    x = cx - total / 2
    for i, ch in enumerate(word):
        c.text(x, cy, ch, size, WORD_COLOURS[i], "lm", bold=0.03, outline=INK, ow=ow)
        x += text_width(ch, size)


def ball_at(c, cx, cy, r, key):
    col = BALLS[key]
    c.radial(cx, cy, r * 1.5, [(0.0, alpha(col, 0.45)), (0.6, alpha(col, 0.2)), (1.0, alpha(col, 0.0))])
    c.radial(cx, cy, r, [(0.0, lighter(col, 0.6)), (0.45, col), (1.0, darker(col, 0.3))],
             fx=cx - r * 0.28, fy=cy - r * 0.38, rscale=1.25)
    c.ellipse(cx - r * 0.32, cy - r * 0.44, r * 0.3, r * 0.2, alpha(WHITE, 0.85))


def draw_title_title(c):
    w = c.w
    for i, key in enumerate(BALL_ORDER):
        x = w / 2 + (i - 1.5) * 74
        y = 56 - (10 if i in (1, 2) else 0)
        ball_at(c, x, y, 22, key)
    wordmark(c, w / 2, 150, 104)
    c.text(w / 2, 226, "the pass-the-phone party game", 24, INK, "mm", bold=0.04)
    c.text(w / 2, 258, "スマホをまわして、ボールを守れ！", 20, INK, "mm", bold=0.03)


def small_title_button(base, en, ja, icon):
    """A square title button: an icon over an English caption and, as on
    every other button, its Japanese line."""
    def content(c, w, h, style):
        icon(c, w / 2, 40)
        c.text(w / 2, 80, en, 18, INK, "mm", bold=0.05, maxw=w - 16)
        c.text(w / 2, 101, ja, 13, INK, "mm", bold=0.03, maxw=w - 16)
    return Button(base, 136, 124, "secondary", content, radius=30)


def title_sheet():
    return [
        Frame("01title_header.png", 800, 100, draw_title_header),
        Frame("01title_title.png", 600, 280, draw_title_title),
        Button("01title_playbtn", 360, 124, "primary",
               label2("Play!", "あそぶ", 56, 20, icon=icon_play, icon_w=40)),
        small_title_button("01title_howtobtn", "How to", "あそびかた",
                           lambda c, x, y: icon_question(c, x, y, 44, BLUE, FLOOR)),
        small_title_button("01title_settingsbtn", "Settings", "設定",
                           lambda c, x, y: icon_gear(c, x, y, 46, INK, FLOOR)),
        small_title_button("01title_resultsbtn", "Ranking", "ランキング",
                           lambda c, x, y: icon_trophy(c, x, y + 2, 48, SUN, INK)),
        small_title_button("01title_moreappsbtn", "More apps", "ほかのアプリ",
                           lambda c, x, y: icon_grid(c, x, y, 42, [CORAL, BLUE, LEAF, PINK])),
    ]


# ---------------------------------------------------------------------------
# Disclaimer, consent, dialogs, loading
# ---------------------------------------------------------------------------

DISCLAIMER_JA = ("Tindrakel（ティンドラケル）は、1台のスマートフォンを手から手へ渡して遊ぶゲームです。"
                 "周りに人や物のない安全な場所で、端末を落とさないようしっかり持って遊んでください。"
                 "本アプリの使用によって生じた端末の破損、けが、その他のいかなる損害についても、"
                 "開発者は一切の責任を負いません。")
DISCLAIMER_EN = ("Tindrakel is played by passing one phone from hand to hand. Play in a safe place with "
                 "room around you, and hold the device firmly so that it is not dropped. The developer "
                 "accepts no responsibility for damage to devices, injury or any other loss arising "
                 "from the use of this app.")


def draw_menseki(c):
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 4, 34)
    c.circle(58, 56, 24, SUN)
    c.text(58, 57, "!", 32, INK, "mm", bold=0.1)
    c.text(96, 46, "Before you play", 32, INK, "lm", bold=0.05)
    c.text(98, 80, "ご利用の前にお読みください", 19, INK, "lm", bold=0.03)
    c.line([(30, 108), (w - 30, 108)], 2, PAPER_DARK)
    # the largest text that leaves room for the closing note
    tw = w - 72
    ja, en = 19.0, 18.0
    while 124 + para_height(DISCLAIMER_JA, ja, tw, 1.5) + 14 + para_height(DISCLAIMER_EN, en, tw, 1.42) > h - 96:
        ja, en = ja - 0.5, en - 0.5
    y = c.paragraph(36, 124, DISCLAIMER_JA, ja, tw, DEEP, lh=1.5)
    c.paragraph(36, y + 14, DISCLAIMER_EN, en, tw, DEEP, lh=1.42)
    y = h - 84
    c.line([(30, y), (w - 30, y)], 2, PAPER_DARK)
    c.text(w / 2, y + 26, "Tap \"I agree\" to accept and go on.", 18, INK, "mm", bold=0.04, maxw=w - 60)
    c.text(w / 2, y + 54, "「同意する」をタップすると、上記に同意したものとみなします。", 16, INK, "mm",
           bold=0.03, maxw=w - 60)


CONSENT_JA = ("本アプリは広告を表示することで無料で提供しています。お客様の興味に合わせた広告"
              "（パーソナライズ広告）を表示するために、データを利用してもよろしいですか？"
              "設定画面からいつでも変更できます。")
CONSENT_EN = ("This app is free thanks to ads. May we use your data to show ads that match your "
              "interests (personalised ads)? You can change your choice at any time in Settings.")


def draw_consent_base(c):
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 4, 34)
    c.text(w / 2, 46, "Ads and your privacy", 30, INK, "mm", bold=0.05, maxw=w - 60)
    c.text(w / 2, 80, "広告とプライバシーについて", 19, INK, "mm", bold=0.03)
    c.line([(30, 106), (w - 30, 106)], 2, PAPER_DARK)
    y = c.paragraph(34, 126, CONSENT_JA, 19, w - 68, DEEP, lh=1.55)
    c.paragraph(34, y + 12, CONSENT_EN, 18, w - 68, DEEP, lh=1.5)


def consent_sheet():
    faces = ("", "_hi", "_off")
    return [
        Frame("consent_base.png", 560, 620, draw_consent_base),
        Button("consent_disagreebtn", 250, 84, "secondary", label2("No thanks", "同意しない", 28, 16), faces=faces),
        Button("consent_agreebtn", 250, 84, "primary", label2("Agree", "同意する", 32, 16), faces=faces),
        Button("consent_linkbtn", 300, 64, "secondary", label2("Privacy policy", "プライバシーポリシー", 22, 13),
               faces=faces),
    ]


def draw_alert_base(c):
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 4, 36)
    # title strip behind the dialog's title line (the top 60 units)
    strip = mix(FLOOR, SUN, 0.6)
    c.rect(4, 4, w - 8, 62, strip, 32)
    c.rect(4, 36, w - 8, 30, strip)
    c.line([(4, 66), (w - 4, 66)], 2.5, mix(SUN, INK, 0.25))


def alert_sheet():
    return [
        Frame("alert_base.png", 520, 380, draw_alert_base),
        Button("alert_okbtn", 220, 84, "primary", label2("OK", None, 44)),
        Button("alert_cancelbtn", 220, 84, "secondary", label2("Cancel", "キャンセル", 30, 15)),
    ]


LOAD_W, LOAD_H = 120, 80


def loading_frame(f):
    def draw(c):
        for i, key in enumerate(BALL_ORDER):
            # each ball hops in turn; one cycle is the twelve frames
            ph = (f - 3 * i) % 12
            hop = math.sin(math.pi * ph / 4.0) if ph < 4 else 0.0
            x = 21 + i * 26
            y = LOAD_H - 20 - hop * 32
            squash = 1.0 - (0.1 if ph == 0 else 0.0)
            c.ellipse(x, LOAD_H - 9, 9 - hop * 4, 3, alpha(INK, 0.18))
            c.push(x, y, 1.0)
            c.ellipse(0, 0, 10 / squash * 0.98, 10 * squash, BALLS[key])
            c.ellipse(-3, -4, 3.6, 2.4, alpha(WHITE, 0.85))
            c.pop()
    return draw


def loading_sheet():
    return [Frame("%d.png" % f, LOAD_W, LOAD_H, loading_frame(f)) for f in range(12)]


def draw_loadingtext(c):
    # the hopping balls (frames 0..11) cover the top 80 units
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 3, 32)
    c.text(w / 2, 112, "Loading...", 28, INK, "mm", bold=0.05)
    c.text(w / 2, 144, "読み込み中", 18, INK, "mm", bold=0.03)


# ---------------------------------------------------------------------------
# Team set-up
# ---------------------------------------------------------------------------


def draw_howmany_title(c):
    w = c.w
    c.text(w / 2, 40, "Who's playing?", 44, INK, "mm", bold=0.05, outline=FLOOR, ow=4)
    c.text(w / 2, 80, "チーム名と参加人数をえらんでね", 21, INK, "mm", bold=0.03)


def draw_teamname_caption(c):
    # vertically centred on the name box beside it (50 units above the bottom)
    w, h = c.w, c.h
    cy = h - 50
    c.text(w - 6, cy - 10, "Team name", 28, INK, "rm", bold=0.05, maxw=w - 12)
    c.text(w - 6, cy + 20, "チーム名", 18, INK, "rm", bold=0.03)


def draw_editbase(c):
    w, h = c.w, c.h
    c.rect(0, 0, w, h, SUN, h / 2, INK, 3)


def draw_edit(c):
    # shown at half size (240 x 40) as the box behind the typed name
    w, h = c.w, c.h
    c.rect(0, 0, w, h, WHITE, 26, INK_SOFT, 5)


def headcount_content(n):
    def draw(c, w, h, style):
        tcol, tout = text_style(style)
        num = str(n)
        size = 48
        nw = text_width(num, size)
        total = nw + 8 + 30
        x0 = (w - total) / 2
        c.text(x0, h / 2 + 1, num, size, tcol, "lm", bold=0.06, outline=tout, ow=2 if tout else 0)
        icon_person(c, x0 + nw + 8 + 15, h / 2 + 1, 40, tcol)
    return draw


PREP_TIPS = [
    ("Stand in a circle in the order you will pass.", "渡す順番に輪になろう。"),
    ("Hold the phone flat and pass it gently.", "スマホは水平に、そっと渡そう。"),
    ("Tap OK to see the first mission.", "OKで最初のミッションへ！"),
]


def draw_prep_base(c):
    # value labels are placed by the game at (170, 550) / (470, 550) / (170, 500) /
    # (470, 500) from the bottom-left, each 40 high
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 4, 34)

    def row(y_bottom, left, right):
        top = h - y_bottom - 40
        cy = top + 20
        for (cap, ja), x_field, fw in ((left, 164, 162), (right, 464, 132)):
            c.rect(x_field, top - 2, fw, 44, WHITE, 14, PAPER_DARK, 2)
            c.text(x_field - 10, cy - 6, cap, 21, INK, "rm", bold=0.05, maxw=130)
            c.text(x_field - 10, cy + 13, ja, 13, INK, "rm", bold=0.03)

    row(550, ("Team", "チーム"), ("Players", "人数"))
    row(500, ("Missions", "ミッション"), ("Time (s)", "持ち時間(秒)"))
    c.line([(30, 130), (w - 30, 130)], 2, PAPER_DARK)
    c.text(w / 2, 172, "Get ready!", 40, CORAL, "mm", bold=0.05, outline=darker(CORAL, 0.35), ow=1.5)
    c.text(w / 2, 210, "準備はいい？", 20, INK, "mm", bold=0.03)
    y = 252
    for i, (en, ja) in enumerate(PREP_TIPS):
        c.circle(60, y + 22, 20, [BLUE, PINK, LEAF][i])
        c.text(60, y + 23, str(i + 1), 22, WHITE, "mm", bold=0.08)
        c.text(96, y + 12, en, 21, DEEP, "lm", bold=0.04, maxw=w - 130)
        c.text(96, y + 40, ja, 18, DEEP, "lm", bold=0.03, maxw=w - 130)
        y += 76
    # the team in a ring around the phone
    sc = 0.56
    c.push(w / 2 - 100 * sc, h - 14 - 180 * sc, sc)
    illus(c, "circle", 0, 0)
    c.pop()


def howmany_sheet():
    items = [
        Frame("02howmany_title.png", 600, 100, draw_howmany_title),
        Frame("02howmany_teamname.png", 200, 88, draw_teamname_caption),
        Frame("02howmany_editbase.png", 300, 60, draw_editbase),
        Frame("02howmany_edit.png", 480, 80, draw_edit),
        Frame("0202preparetion_base.png", 620, 600, draw_prep_base),
    ]
    for n in range(2, 12):
        # _off: not chosen (raised); _hi: chosen (coral, pushed down)
        b = Button("02howmany_%dbtn" % n, 140, 84, "secondary", headcount_content(n), radius=22,
                   faces=("", "_hi", "_off"), chosen_style="primary")
        items.append(HeadcountToggle(b))
    return items


class HeadcountToggle:
    """Head-count toggle: "_off" is the raised, not-chosen face (also given as
    the plain name), "_hi" the chosen face."""

    def __init__(self, button):
        self.b = button

    def names(self):
        return self.b.names()

    def render(self, s):
        out = self.b.render(s)
        raised = out[self.b.base + ".png"]
        out[self.b.base + "_off.png"] = raised
        return out


# ---------------------------------------------------------------------------
# Ranking
# ---------------------------------------------------------------------------


def titled(c, en, ja, icon, icon_w=52):
    """Scene title: icon, a large English word and the Japanese word under it."""
    w, h = c.w, c.h
    tw = text_width(en, 42) + 8
    x0 = (w - (icon_w + 16 + tw)) / 2
    icon(c, x0 + icon_w / 2, h / 2 - 2)
    cx = x0 + icon_w + 16 + tw / 2
    c.text(cx, h / 2 - 12, en, 42, INK, "mm", bold=0.05, outline=FLOOR, ow=4)
    c.text(cx, h / 2 + 24, ja, 19, INK, "mm", bold=0.03)


def draw_results_title(c):
    titled(c, "Ranking", "ランキング", lambda c, x, y: icon_trophy(c, x, y - 2, 52, SUN, INK))


def draw_results_base(c):
    # rows: 40 high, 44 apart, the first 46 below the top; columns at 102, 322, 442
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 4, 30)
    for x, cw, en, ja in ((102, 216, "TEAM", "チーム"), (322, 116, "PLAYERS", "人数"),
                          (442, 156, "SCORE", "スコア")):
        c.text(x + cw / 2, 20, en, 17, INK, "mm", bold=0.06)
        c.text(x + cw / 2, 38, ja, 11, INK, "mm", bold=0.03)
    medals = [SUN, mix(INK, WHITE, 0.6), mix(CORAL, SUN, 0.35)]
    for i in range(10):
        top = 46 + 44 * i
        c.rect(10, top, w - 20, 40, PAPER if i % 2 == 0 else WHITE, 14)
        cx, cy = 54, top + 20
        if i < 3:
            c.circle(cx, cy, 17, medals[i], INK, 2)
            c.text(cx, cy + 1, str(i + 1), 20, INK, "mm", bold=0.08)
        else:
            c.text(cx, cy + 1, str(i + 1), 20, INK, "mm", bold=0.06)


def results_sheet():
    return [
        Frame("07results_title.png", 600, 80, draw_results_title),
        Frame("07results_base.png", 620, 500, draw_results_base),
    ]


# ---------------------------------------------------------------------------
# Settings
# ---------------------------------------------------------------------------


def draw_settings_title(c):
    titled(c, "Settings", "設定", lambda c, x, y: icon_gear(c, x, y, 48, INK, PAPER), 48)


def draw_settings_base(c):
    # stars at (138 + i * 90, 148) from the bottom-left; the sound switch at the
    # bottom, 90 from the right
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 4, 30)
    c.text(30, 28, "Game level", 26, INK, "lm", bold=0.05)
    c.text(200, 29, "ゲームレベル", 16, INK, "lm", bold=0.03)
    c.text(138 + 32, h - 148 + 22, "easy", 14, INK_SOFT, "mm", bold=0.04)
    c.text(138 + 4 * 90 + 32, h - 148 + 22, "hard", 14, INK_SOFT, "mm", bold=0.04)
    c.line([(24, h - 108), (w - 24, h - 108)], 2, PAPER_DARK)
    cy = h - 44
    icon_speaker(c, 52, cy, 34, INK)
    c.text(84, cy - 9, "Sound", 26, INK, "lm", bold=0.05)
    c.text(86, cy + 17, "効果音", 15, INK, "lm", bold=0.03)


def draw_settings_privacy(c):
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 4, 30)
    c.text(30, 34, "Personalised ads", 26, INK, "lm", bold=0.05, maxw=w - 60)
    c.text(30, 64, "パーソナライズ広告", 16, INK, "lm", bold=0.03)
    c.line([(24, 86), (w - 24, 86)], 2, PAPER_DARK)
    tw = w - 50 - 150 - 50
    y = c.paragraph(30, 110, "Allow ads that match your interests. Turn it off to see ads that are "
                    "not personalised.", 19, tw, DEEP, lh=1.45)
    c.paragraph(30, y + 12, "興味に合わせた広告の表示に同意します。オフにすると、"
                "パーソナライズされていない広告が表示されます。", 17, tw, DEEP, lh=1.5)


def switch(on):
    # the pill fills 60 of the 88 units, 16 above the bottom edge
    def draw(c):
        w = c.w
        top, ph = 12, 60
        if on:
            c.rect(0, top, w, ph, LEAF, ph / 2, INK, 3)
            c.circle(w - ph / 2, top + ph / 2, ph / 2 - 7, WHITE)
            c.text(ph / 2 + 12, top + ph / 2 + 1, "ON", 24, WHITE, "mm", bold=0.07)
        else:
            c.rect(0, top, w, ph, mix(PAPER_DARK, INK, 0.12), ph / 2, INK, 3)
            c.circle(ph / 2, top + ph / 2, ph / 2 - 7, WHITE, INK_SOFT, 2)
            c.text(w - ph / 2 - 12, top + ph / 2 + 1, "OFF", 22, INK, "mm", bold=0.07)
    return draw


def level_star(lit):
    def draw(c):
        w = c.w
        if lit:
            icon_star(c, w / 2, w / 2 + 2, 30, SUN, INK, 2.5)
            c.circle(w / 2 - 6, w / 2 - 6, 4, alpha(WHITE, 0.8))
        else:
            icon_star(c, w / 2, w / 2 + 2, 30, mix(PAPER, INK, 0.1), mix(PAPER, INK, 0.4), 2.5)
    return draw


def settings_sheet():
    return [
        Frame("06settings_title.png", 600, 88, draw_settings_title),
        Frame("06settings_base.png", 600, 260, draw_settings_base),
        Frame("06settings_privacy.png", 600, 310, draw_settings_privacy),
        Button("06settings_defaultbtn", 320, 84, "secondary", label2("Restore defaults", "初期設定に戻す", 28, 15)),
        Frame("06settings_onswitch.png", 150, 88, switch(True)),
        Frame("06settings_offswitch.png", 150, 88, switch(False)),
        Frame("06settings_agreeswitch_on.png", 150, 88, switch(True)),
        Frame("06settings_agreeswitch_off.png", 150, 88, switch(False)),
        Frame("06settings_levelstar.png", 64, 64, level_star(True)),
        Frame("06settings_levelstar_off.png", 64, 64, level_star(False)),
    ]


# ---------------------------------------------------------------------------
# Tools, how-to, menseki
# ---------------------------------------------------------------------------


def chevron_left(c, cx, cy, s, col, out=None):
    icon_chevron(c, cx, cy, s, col, out, left=True)


def tools_sheet():
    return [
        Button("exitbtn", 88, 84, "secondary", lambda c, w, h, st: icon_house(c, w / 2, h / 2 + 3, 40, INK),
               radius=20),
        Button("okbtn", 220, 84, "primary", label2("OK", None, 44)),
        Button("backbtn", 220, 84, "secondary", label2("Back", "もどる", 32, 16, icon=chevron_left, icon_w=22)),
        Frame("header.png", 800, 100, draw_header),
        Frame("footer.png", 800, 24, draw_footer),
    ]


def howto_sheet():
    return [
        Frame("05howto_title.png", 600, 80, lambda c: (
            c.text(c.w / 2, 30, "How to play", 40, INK, "mm", bold=0.05, outline=FLOOR, ow=4),
            c.text(c.w / 2, 64, "あそびかた", 19, INK, "mm", bold=0.03))),
        Button("05howto_startbtn", 220, 84, "primary",
               label2("Start!", "スタート", 32, 16, icon=icon_play, icon_w=24)),
    ]


def menseki_sheet():
    return [
        Frame("00menseki_menseki.png", 600, 524, draw_menseki),
        Button("00menseki_agreebtn", 300, 92, "primary", label2("I agree", "同意する", 36, 17)),
    ]


# ---------------------------------------------------------------------------
# Separate pictures: background, launch, loading text, rules
# ---------------------------------------------------------------------------

BG_W, BG_H = 768, 1504  # covers a 4:3 tablet (720 wide) and a 21:9 phone (1494 high)


def draw_background(c):
    w, h = c.w, c.h
    c.rect(0, 0, w, h, PAPER)
    step = 48
    for j, y in enumerate(range(12, int(h) + step, step)):
        for i, x in enumerate(range(0, int(w) + step, step)):
            ox = step / 2 if j % 2 else 0
            key = BALL_ORDER[(i + j * 3) % 4]
            c.circle(x + ox, y, 3.2, alpha(BALLS[key], 0.16))


def draw_launch(c):
    draw_background(c)
    w, h = c.w, c.h
    cx, cy = w / 2, h / 2
    c.circle(cx, cy - 24, 250, alpha(FLOOR, 0.9))
    for i, key in enumerate(BALL_ORDER):
        ball_at(c, cx + (i - 1.5) * 78, cy - 130 - (12 if i in (1, 2) else 0), 24, key)
    wordmark(c, cx, cy - 20, 96)
    c.text(cx, cy + 66, "the pass-the-phone party game", 24, INK, "mm", bold=0.04)
    c.text(cx, cy + 100, "スマホをまわして、ボールを守れ！", 20, INK, "mm", bold=0.03)


HOWTO_W = 600
HOWTO_TEXT_W = 350
HOWTO = [
    ("Get together", "みんなで集まろう",
     "Two to eleven players stand or sit in a circle. The team shares one phone.",
     "2〜11人で輪になります。1台のスマホをチームみんなで使います。", "circle"),
    ("One hand-over, one mission", "受け渡し1回が1ミッション",
     "Enter a team name and the head-count. Four players play three missions: "
     "one for every hand-over.",
     "チーム名と人数を決めます。4人なら受け渡しは3回、つまり3ミッションです。", "chain"),
    ("Read the mission", "ミッションを確認",
     "Start with the phone in the hand shown, pass it around or under the body part "
     "shown, and end in the other hand shown.",
     "指定の手でスマホを持ち、指定された体の場所を通して、指定の手へ渡します。", "figure"),
    ("Keep the ball off the walls", "ボールを壁に当てるな！",
     "After Ready, Get, Set, Go! the ball rolls as the phone tilts. "
     "If it touches a wall, the mission fails.",
     "Ready, Get, Set, Go! のあと、スマホを傾けるとボールが転がります。壁に当たると失敗です。", "area"),
    ("Tap Done! in time", "時間内に「Done!」",
     "When the phone is in the right hand, tap Done!. All missions share one clock: "
     "30 seconds for each mission.",
     "スマホが指定の手に届いたら「Done!」をタップ。持ち時間は1ミッション30秒で、全ミッション共通です。", "clock"),
    ("Score", "スコア",
     "10 points for every mission completed, 5 for every second left, 100 more when "
     "every mission is completed, and 10 for each game level.",
     "成功1回につき10点、残り1秒につき5点、全ミッション成功で100点、さらにゲームレベル×10点。", "score"),
]
HOWTO_ILLUS_H = 180


def howto_layout():
    """Heights of the rule sections, in design units (same at every scale)."""
    out = []
    for title, ja_title, en, ja, _ill in HOWTO:
        body = para_height(en, 19, HOWTO_TEXT_W, 1.45) + 10 + para_height(ja, 17, HOWTO_TEXT_W, 1.55)
        out.append(24 + 70 + max(body, HOWTO_ILLUS_H) + 24)
    return out


def howto_height():
    return int(math.ceil(sum(howto_layout()) + 20 * (len(HOWTO) - 1) + 130))


def illus(c, kind, x, y):
    """Illustrations of the rules in a 200 x 180 box at (x, y)."""
    cx, cy = x + 100, y + 90
    if kind == "circle":
        c.circle(cx, cy, 62, alpha(PAPER_DARK, 0.6))
        c.rect(cx - 13, cy - 21, 26, 42, INK, 6)
        c.rect(cx - 9, cy - 16, 18, 30, FLOOR, 3)
        c.circle(cx + 1, cy - 1, 4, BLUE)
        for i in range(6):
            a = -math.pi / 2 + i * math.pi / 3
            px, py = cx + math.cos(a) * 70, cy + math.sin(a) * 62
            col = BALLS[BALL_ORDER[i % 4]]
            c.circle(px, py - 8, 11, col)
            c.rect(px - 13, py + 4, 26, 18, col, 9)
    elif kind == "chain":
        for i in range(4):
            px = x + 22 + i * 52
            icon_person(c, px, cy - 10, 44, BALLS[BALL_ORDER[i]])
        for i in range(3):
            ax = x + 22 + i * 52 + 26
            c.line([(ax - 10, cy + 40), (ax + 6, cy + 40)], 4, CORAL)
            c.poly([(ax + 12, cy + 40), (ax + 4, cy + 34), (ax + 4, cy + 46)], CORAL)
            c.circle(ax, cy + 66, 12, SUN)
            c.text(ax, cy + 67, str(i + 1), 15, INK, "mm", bold=0.08)
    elif kind == "figure":
        sc = 0.66
        fx = cx - FIG_W * sc / 2
        c.push(fx, y + 4, sc)
        figure(c, "r")
        body_overlay(c, "arm", "l")
        c.pop()
    elif kind == "area":
        aw, ah = 170, 150
        ax0, ay0 = cx - aw / 2, cy - ah / 2
        c.rect(ax0, ay0, aw, ah, INK, 6)
        c.rect(ax0 + 8, ay0 + 8, aw - 16, ah - 16, FLOOR)
        trail = [(cx - 40, cy + 26), (cx - 22, cy + 12), (cx - 4, cy)]
        for i, (tx, ty) in enumerate(trail):
            c.circle(tx, ty, 13, alpha(BLUE, 0.18 + 0.12 * i))
        ball_at(c, cx + 16, cy - 12, 14, "b")
        # a wall touched: the burst
        c.poly(star_points(ax0 + aw - 14, ay0 + 34, 16, 8, n=8), CORAL)
        c.circle(ax0 + aw - 14, ay0 + 34, 5, SUN)
    elif kind == "clock":
        c.rect(cx - 80, cy + 12, 160, 56, darker(CORAL, 0.3), 28)
        c.rect(cx - 80, cy + 8, 160, 56, CORAL, 28)
        icon_check(c, cx - 42, cy + 36, 26, WHITE)
        c.text(cx + 14, cy + 36, "Done!", 28, WHITE, "mm", bold=0.05, outline=darker(CORAL, 0.32), ow=2)
        c.rect(cx - 64, cy - 72, 128, 58, FLOOR, 29, SUN, 3)
        icon_clock(c, cx - 36, cy - 43, 30, CORAL)
        c.text(cx + 16, cy - 43, "30s", 26, INK, "mm", bold=0.06)
    elif kind == "score":
        rows = [("+10", "mission", LEAF), ("+5", "second", BLUE), ("+100", "perfect", CORAL)]
        for i, (pts, word, col) in enumerate(rows):
            ry = y + 26 + i * 56
            c.rect(x + 10, ry, 180, 44, lighter(col, 0.75), 22)
            c.text(x + 66, ry + 22, pts, 26, darker(col, 0.2), "mm", bold=0.07)
            c.text(x + 118, ry + 23, word, 16, INK, "lm", bold=0.04)


def draw_howto(c):
    w = c.w
    y = 4
    for i, ((title, ja_title, en, ja, kind), hgt) in enumerate(zip(HOWTO, howto_layout())):
        card(c, 4, y, w - 8, hgt, FLOOR, INK, 3, 28)
        c.circle(46, y + 48, 22, CORAL)
        c.text(46, y + 49, str(i + 1), 26, WHITE, "mm", bold=0.08)
        c.text(82, y + 38, title, 27, INK, "lm", bold=0.05, maxw=w - 110)
        c.text(84, y + 70, ja_title, 18, INK, "lm", bold=0.03, maxw=w - 110)
        ty = c.paragraph(30, y + 104, en, 19, HOWTO_TEXT_W, DEEP, lh=1.45)
        c.paragraph(30, ty + 10, ja, 17, HOWTO_TEXT_W, DEEP, lh=1.55)
        illus(c, kind, w - 220, y + 94)
        y += hgt + 20
    wordmark(c, w / 2, y + 34, 40, ow=3)
    c.text(w / 2, y + 80, "Have fun!  たのしんでね！", 20, INK, "mm", bold=0.04)


def pictures():
    return [
        Frame("background.png", BG_W, BG_H, draw_background, ss=2),
        Frame("launch.png", BG_W, BG_H, draw_launch, ss=2),
        Frame("mission_header.png", 800, 104, draw_mission_header),
        Frame("mission_footer.png", 656, 84, draw_mission_footer),
        Frame("timeleft_base.png", 528, 48, draw_timeleft_base),
        Frame("playarea_short.png", 620, 640, draw_playarea, ss=3),
        Frame("playarea_long.png", 620, 700, draw_playarea, ss=3),
        Frame("loadingtext.png", 320, 172, draw_loadingtext),
        Frame("05howto_contents.png", HOWTO_W, howto_height(), draw_howto, ss=2),
    ]


def digit_sheet():
    items = []
    for d in range(10):
        items.append(Frame("num%d.png" % d, 24, 36, draw_digit(d, "1x")))
        items.append(Frame("num%d_2x.png" % d, 48, 72, draw_digit(d, "2x")))
        items.append(Frame("num%d_05x.png" % d, 12, 18, draw_digit(d, "05x")))
    return items


def sheets():
    m1, m2 = mission_sheets()
    p1, p2 = play_sheets()
    return {
        "menseki_sprites": menseki_sheet(),
        "tools_sprites": tools_sheet(),
        "consent_sprites": consent_sheet(),
        "title_sprites": title_sheet(),
        "howto_sprites": howto_sheet(),
        "howmany_sprites": howmany_sheet(),
        "mission_sprites": m1,
        "mission02_sprites": m2,
        "digitalnum_sprites": digit_sheet(),
        "play_sprites": p1,
        "play02_sprites": p2,
        "playresult_sprites": playresult_sheet(),
        "results_sprites": results_sheet(),
        "settings_sprites": settings_sheet(),
        "alert_sprites": alert_sheet(),
        "loading_sprites": loading_sheet(),
    }


# ---------------------------------------------------------------------------
# Sheets: packing and property lists
# ---------------------------------------------------------------------------

PAD = 2


def skyline_pack(rects, width):
    """Bottom-left skyline packing; rects are (key, w, h) cells including padding."""
    sky = [(0, 0, width)]  # (x, y, w)
    pos = {}
    for key, w, h in rects:
        best = None
        for i in range(len(sky)):
            x = sky[i][0]
            if x + w > width:
                break
            y, j, covered = 0, i, 0
            while covered < w:
                y = max(y, sky[j][1])
                covered = sky[j][0] + sky[j][2] - x
                j += 1
            cand = (y + h, x, y)
            if best is None or cand < best:
                best = cand
        if best is None:
            return None
        _, x, y = best
        pos[key] = (x, y)
        new = []
        for sx, sy, sw in sky:
            if sx + sw <= x or sx >= x + w:
                new.append((sx, sy, sw))
                continue
            if sx < x:
                new.append((sx, sy, x - sx))
            if sx + sw > x + w:
                new.append((x + w, sy, sx + sw - (x + w)))
        new.append((x, y + h, w))
        new.sort()
        merged = []
        for seg in new:
            if merged and merged[-1][1] == seg[1] and merged[-1][0] + merged[-1][2] == seg[0]:
                merged[-1] = (merged[-1][0], seg[1], merged[-1][2] + seg[2])
            else:
                merged.append(seg)
        sky = merged
    return pos


MAX_SIDE = 2048  # at 1x; 4096 at 2x, which every phone's GPU takes


def pack(sizes, s=1):
    """Place frames (name, w, h) with PAD pixels between them; returns positions and atlas size."""
    cells = sorted(((n, w + PAD, h + PAD) for n, w, h in sizes), key=lambda t: (-t[2], -t[1], t[0]))
    area = sum(w * h for _n, w, h in cells)
    widest = max(w for _n, w, _h in cells)
    best = None
    cand = sorted(set([widest] + [int(widest + (math.sqrt(area) * f - widest) * 1.0)
                                   for f in (0.8, 1.0, 1.2, 1.5, 2.0)] +
                      [2 ** k for k in range(6, 13)]))
    for width in cand:
        if width < widest:
            continue
        pos = skyline_pack(cells, width)
        if pos is None:
            continue
        W = max(pos[n][0] + w - PAD for n, w, _h in cells)
        H = max(pos[n][1] + h - PAD for n, _w, h in cells)
        if max(W, H) > MAX_SIDE * s:
            continue
        score = (W * H * (1.0 + 0.04 * max(W, H) / min(W, H)), W)
        if best is None or score < best[0]:
            best = (score, pos, W, H)
    _, pos, W, H = best
    return pos, W, H


def plist_bytes(sheet, frames, W, H):
    fr = {}
    for name, (x, y, w, h) in sorted(frames.items()):
        fr[name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    doc = {
        "frames": fr,
        "metadata": {
            "format": 2,
            "realTextureFileName": sheet + ".png",
            "size": "{%d,%d}" % (W, H),
            "textureFileName": sheet + ".png",
        },
    }
    return plistlib.dumps(doc, fmt=plistlib.FMT_XML, sort_keys=True)


def save_png(img, path):
    img.save(path, format="PNG", compress_level=6)


def build_sheet(job):
    sheet, s, outdir = job
    items = SHEETS[sheet]
    rendered = {}
    for it in items:
        for name, img in it.render(s).items():
            if name in rendered:
                raise SystemExit("make_assets: frame %s twice in %s" % (name, sheet))
            rendered[name] = img
    sizes = [(n, im.size[0], im.size[1]) for n, im in sorted(rendered.items())]
    pos, W, H = pack(sizes, s)
    atlas = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    frames = {}
    for n, w, h in sizes:
        x, y = pos[n]
        atlas.paste(rendered[n], (x, y))
        frames[n] = (x, y, w, h)
    folder = os.path.join(outdir, "res" if s == 1 else "res2x")
    save_png(atlas, os.path.join(folder, sheet + ".png"))
    with open(os.path.join(folder, sheet + ".plist"), "wb") as f:
        f.write(plist_bytes(sheet, frames, W, H))
    return (sheet, s, W, H, {n: (w, h) for n, w, h in sizes})


def build_picture(job):
    name, s, outdir = job
    fr = PICTURE_BY_NAME[name]
    img = fr.render(s)[name]
    folder = os.path.join(outdir, "res" if s == 1 else "res2x")
    save_png(img, os.path.join(folder, name))
    return (name, s, img.size[0], img.size[1], None)


def run_job(job):
    kind = job[0]
    return build_sheet(job[1:]) if kind == "sheet" else build_picture(job[1:])


# ---------------------------------------------------------------------------
# Sounds
# ---------------------------------------------------------------------------

SR = 44100


def _t(dur):
    return np.arange(int(SR * dur)) / SR


def bell(freq, dur, decay, partials=((1, 1.0), (2, 0.35), (3, 0.12)), attack=0.004, vib=0.0):
    t = _t(dur)
    env = np.minimum(1.0, t / attack) * np.exp(-t / decay)
    ph = 2 * np.pi * freq * (t + (vib * np.sin(2 * np.pi * 5.5 * t) / (2 * np.pi * 5.5) if vib else 0))
    out = np.zeros_like(t)
    for k, a in partials:
        out += a * np.sin(k * ph) * (np.exp(-t * (k - 1) * 6.0) if k > 1 else 1.0)
    return out * env


def place(total, parts):
    """Mix (start seconds, signal) pairs into one buffer of `total` seconds."""
    out = np.zeros(int(SR * total))
    for start, sig in parts:
        i = int(SR * start)
        n = min(len(sig), len(out) - i)
        out[i:i + n] += sig[:n]
    return out


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may vary per sample (array, Hz)."""
    cutoff = np.broadcast_to(np.asarray(cutoff, np.float64), x.shape)
    a = 1.0 - np.exp(-2 * np.pi * cutoff / SR)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += a[i] * (x[i] - acc)
        y[i] = acc
    return y


def snd_click():
    t = _t(0.09)
    f = 800 + 900 * np.exp(-t / 0.012)
    ph = 2 * np.pi * np.cumsum(f) / SR
    body = (np.sin(ph) + 0.25 * np.sin(2 * ph)) * np.exp(-t / 0.022)
    rng = np.random.RandomState(41)
    tick = rng.uniform(-1, 1, len(t)) * np.exp(-t / 0.0015) * 0.3
    return body + tick


def snd_tick():
    return bell(784.0, 0.22, 0.07, ((1, 1.0), (2, 0.3), (3, 0.1)))


def snd_go():
    return place(0.6, [(0.0, bell(1046.5, 0.6, 0.2, vib=0.003)),
                       (0.0, 0.7 * bell(1318.5, 0.6, 0.2, vib=0.003)),
                       (0.0, 0.6 * bell(1568.0, 0.6, 0.22, vib=0.003))])


def snd_burst():
    t = _t(0.6)
    rng = np.random.RandomState(3)
    noise = rng.uniform(-1, 1, len(t))
    cutoff = 300 + 5200 * np.exp(-t / 0.07)
    crackle = lowpass(noise, cutoff) * np.exp(-t / 0.13) * 2.2
    f = 45 + 110 * np.exp(-t / 0.05)
    thump = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-t / 0.14)
    pop = np.sin(2 * np.pi * 520 * t) * np.exp(-t / 0.012) * 0.6
    return crackle + thump + pop


def snd_mission_done():
    notes = [1046.5, 1318.5, 1568.0, 2093.0]
    return place(0.85, [(i * 0.08, bell(f, 0.6, 0.22)) for i, f in enumerate(notes)])


def snd_game_over():
    notes = [(0.0, 784.0), (0.17, 659.3), (0.34, 523.3), (0.55, 392.0)]
    parts = [(st, bell(f, 0.9 if i == 3 else 0.5, 0.38 if i == 3 else 0.2,
                       ((1, 1.0), (4, 0.18), (2, 0.2)), vib=0.004 if i == 3 else 0))
             for i, (st, f) in enumerate(notes)]
    return place(1.45, parts)


def brass(freq, dur, decay):
    t = _t(dur)
    env = np.minimum(1.0, t / 0.03) * np.exp(-t / decay)
    ph = 2 * np.pi * freq * (t + 0.004 * np.sin(2 * np.pi * 5 * t) / (2 * np.pi * 5))
    out = sum(np.sin(k * ph) / k for k in range(1, 7))
    return out * env


def snd_all_clear():
    run = [(0.0, 523.3), (0.1, 659.3), (0.2, 784.0)]
    parts = [(st, 0.6 * brass(f, 0.3, 0.12)) for st, f in run]
    for f in (1046.5, 1318.5, 1568.0):
        parts.append((0.32, 0.45 * brass(f, 1.25, 0.5)))
    parts.append((0.32, 0.6 * bell(2093.0, 1.0, 0.3)))
    return place(1.65, parts)


SOUNDS = {
    "button41": snd_click,        # every button
    "button17": snd_tick,         # count-down steps
    "button02": snd_go,           # "go"
    "m-burst03": snd_burst,       # the ball bursts / time runs out
    "one10": snd_mission_done,    # a mission completed
    "one26": snd_game_over,       # result, not every mission completed
    "one30": snd_all_clear,       # result, every mission completed
}


def write_sound(name, outdir, tmp):
    sig = SOUNDS[name]()
    n = len(sig)
    fade_in, fade_out = int(SR * 0.002), int(SR * 0.02)
    sig[:fade_in] *= np.linspace(0, 1, fade_in)
    sig[n - fade_out:] *= np.linspace(1, 0, fade_out)
    sig = sig / max(1e-9, np.max(np.abs(sig))) * 0.8
    pcm = (sig * 32767).astype("<i2").tobytes()
    wav = os.path.join(tmp, name + ".wav")
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm)
    ogg = os.path.join(outdir, "sounds", name + ".ogg")
    subprocess.run(["oggenc", "--quiet", "-q", "5", "--serial", "4711", "-o", ogg, wav], check=True)
    return name


def sound_job(job):
    name, outdir, tmp = job
    return write_sound(name, outdir, tmp)


# ---------------------------------------------------------------------------
# Font
# ---------------------------------------------------------------------------


# ---------------------------------------------------------------------------
# The app icon: the web page's manifest and a phone's home screen
# ---------------------------------------------------------------------------

ICON_UNITS = 96
ICONS = (("icon-192.png", 192, False), ("icon-512.png", 512, False), ("icon-maskable-512.png", 512, True))


def draw_app_icon(c, maskable):
    """The walled play area with a ball and its aura, on paper. A maskable
    icon fills its square and keeps the art inside the central circle that
    every mask leaves."""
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


def install_font(outdir):
    dest = os.path.join(outdir, "fonts")
    shutil.copyfile(FONT_PATH, os.path.join(dest, FONT_NAME))
    copyright_file = None
    for p in package_files(FONT_PACKAGE):
        if p.endswith("/copyright") and os.path.isfile(p):
            copyright_file = p
    if copyright_file is None:
        sys.exit("make_assets: copyright file of %s not found" % FONT_PACKAGE)
    with open(copyright_file, encoding="utf-8") as f:
        text = f.read()
    head = ("%s is a copy of %s (Motoya L Maruberi 3 Medium, Debian package %s),\n"
            "distributed under the Apache License, Version 2.0.\n\n" % (FONT_NAME, FONT_SOURCE, FONT_PACKAGE))
    apache = "/usr/share/common-licenses/Apache-2.0"
    tail = ""
    if os.path.isfile(apache):
        with open(apache, encoding="utf-8") as f:
            tail = "\n\n" + f.read()
    with open(os.path.join(dest, "LICENSE-MTLmr3m.txt"), "w", encoding="utf-8") as f:
        f.write(head + text + tail)


# ---------------------------------------------------------------------------
# Main
# ---------------------------------------------------------------------------

SHEETS = {}
PICTURE_BY_NAME = {}


def load_registry():
    global FONT_PATH, SHEETS, PICTURE_BY_NAME
    FONT_PATH = find_font()
    SHEETS = sheets()
    PICTURE_BY_NAME = {p.name: p for p in pictures()}


def main():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description="Draw Tindrakel's pictures, sheets and sounds.")
    ap.add_argument("--out", default=os.path.join(repo, "assets"), help="output folder (default: assets/)")
    ap.add_argument("--jobs", type=int, default=0, help="worker processes (default: one per core)")
    args = ap.parse_args()
    start = time.time()
    if shutil.which("oggenc") is None:
        sys.exit("make_assets: oggenc (vorbis-tools) is needed")
    load_registry()
    out = os.path.abspath(args.out)
    for sub in ("res", "res2x", "sounds", "fonts", "icons"):
        shutil.rmtree(os.path.join(out, sub), ignore_errors=True)
        os.makedirs(os.path.join(out, sub))

    jobs = []
    for s in (2, 1):
        for name in PICTURE_BY_NAME:
            jobs.append(("pic", name, s, out))
        for sheet in SHEETS:
            jobs.append(("sheet", sheet, s, out))

    def cost(j):
        if j[0] == "pic":
            p = PICTURE_BY_NAME[j[1]]
            return p.w * p.h * j[2] * j[2] * p.ss * p.ss / 4
        return sum(w * h for it in SHEETS[j[1]] for _n, w, h in it.names()) * j[2] * j[2] * 4

    jobs.sort(key=cost, reverse=True)
    nproc = args.jobs or os.cpu_count() or 1
    with tempfile.TemporaryDirectory() as tmp:
        with Pool(processes=max(1, min(nproc, 8)), initializer=load_registry) as pool:
            snd = pool.map_async(sound_job, [(n, out, tmp) for n in SOUNDS])
            results = pool.map(run_job, jobs, chunksize=1)
            snd.get()
    install_font(out)
    write_icons(out)

    # both sizes must match exactly: every 2x picture is twice its 1x twin
    sizes = {}
    for name, s, W, H, frames in results:
        sizes[(name, s)] = (W, H, frames)
    for (name, s), (W, H, frames) in sizes.items():
        if s != 1:
            continue
        W2, H2, frames2 = sizes[(name, 2)]
        if frames is None and (W2, H2) != (2 * W, 2 * H):
            sys.exit("make_assets: %s is not doubled at 2x" % name)
        if frames is not None:
            for fn, (w, h) in frames.items():
                if frames2[fn] != (2 * w, 2 * h):
                    sys.exit("make_assets: frame %s of %s is not doubled at 2x" % (fn, name))
    nframes = sum(len(f) for (n, s), (_w, _h, f) in sizes.items() if s == 1 and f)
    print("make_assets: %d sheets (%d frames), %d pictures, %d sounds and the font in %s (%.1f s)"
          % (len(SHEETS), nframes, len(PICTURE_BY_NAME), len(SOUNDS), out, time.time() - start))


if __name__ == "__main__":
    main()
