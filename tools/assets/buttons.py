"""Buttons: the raised, pressed and disabled faces from one drawing, and their labels."""

import numpy as np
from PIL import Image

from .canvas import Canvas
from .frame import supersampling
from .palette import CORAL, FLOOR, INK, LEAF, SUN, WHITE, alpha, darker
from .typeface import JA_MIN, text_width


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
    (greyed and lighter).  content(c, w, h, style) draws the label on the face.
    below: transparent room under the button, part of its pictures, that
    lifts the button from where the layout puts the pictures' bottom edge."""

    def __init__(self, base, w, h, style, content, radius=None,
                 faces=("", "_hi", "_off"), chosen_style=None, below=0):
        self.base, self.w, self.h, self.style = base, w, h, style
        self.below = below
        self.content = content
        self.radius = (h - SHADOW) / 2 if radius is None else radius
        self.faces = faces
        self.chosen_style = chosen_style  # toggles: the _hi face is drawn in this style
        self.ss = supersampling(w, h)

    def names(self):
        return [(self.base + f + ".png", self.w, self.h + self.below) for f in self.faces]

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
        W, H, sh = self.w * s, (self.h + self.below) * s, SHADOW * s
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


def label2(en, ja=None, en_size=32, ja_size=JA_MIN, icon=None, icon_w=0):
    """Button content: a bold English word with an optional small Japanese line
    and an optional icon drawn left of the words."""

    def draw(c, w, h, style):
        tcol, tout = text_style(style)
        ow = 2.2 if tout else 0
        block_w = max(text_width(en, en_size, 0.05), text_width(ja, ja_size, 0.03) if ja else 0)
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
