"""The fonts of the pictures: where Debian keeps them, which face draws a
line, and text measured in design units.

A line with any kana, kanji or full-width sign is Japanese and is drawn with
the game's own font (font_merge.py): Motoya L Maruberi's kana and kanji with
Lato Medium's Latin letters and digits, so that a Latin word or a number in
a Japanese line is set as in the Latin lines and as the game sets it, not
in Maruberi's wide fixed-width letters; `bold` thickens its strokes by that
fraction of the size.
Every other line is drawn with Lato, a proportional face with kerning, and
`bold` picks its weight: real heavy letters keep their counters open, which
a thickening stroke would fill.  Lato is drawn a little larger than the
size asked for, so that its capitals are as tall as Maruberi's and both sit
on the same cap line (CAP).
"""

import io
import os
import subprocess
import sys

from PIL import ImageFont

from . import font_merge


FONT_NAME = "rounded-x-mplus-1m-medium.ttf"
FONT_PACKAGE = "fonts-motoya-l-maruberi"
FONT_SOURCE = "MTLmr3m.ttf"

LATIN_PACKAGE = "fonts-lato"
LATIN_LICENCE_NAME = "LICENSE-Lato.txt"
# weight -> file; text() asks for a weight by its `bold` value (latin_weight)
LATIN_SOURCES = {"black": "Lato-Black.ttf", "bold": "Lato-Bold.ttf", "medium": "Lato-Medium.ttf"}

CAP = 0.77  # cap height of the lines, in units of their size: Maruberi's, and Lato is scaled to it

# The smallest Japanese line in a picture: 16 px and more on a 720-wide phone,
# where 1x pictures are shown 1.125 times their size (check_text.py).
JA_MIN = 17

REF = 8  # measuring size factor: layout decisions are taken at size*REF px, whatever the scale

FONT_PATH = None     # Maruberi, the base of the game's font
JAPANESE_FONT = None  # the game's font, which draws Japanese lines: a path, or its bytes
LATIN_PATHS = {}     # weight -> path
LATIN_SCALE = 1.0    # Lato's px per design size unit, so that its cap height is CAP
_fonts = {}


def package_files(pkg):
    try:
        out = subprocess.run(["dpkg", "-L", pkg], capture_output=True, text=True, check=True).stdout
        return out.splitlines()
    except (OSError, subprocess.CalledProcessError):
        return []


def find_file(package, name):
    for p in package_files(package):
        if p.endswith("/" + name) and os.path.isfile(p):
            return p
    for root, _dirs, files in os.walk("/usr/share/fonts"):
        if name in files:
            return os.path.join(root, name)
    sys.exit("make_assets: font %s of package %s not found" % (name, package))


def cap_height(path):
    """Height of "H" above the baseline, in em."""
    f = ImageFont.truetype(path, 1000)
    return -f.getbbox("H", anchor="ls")[1] / 1000.0


def find_sources():
    """Finds Maruberi and Lato, the faces the game's font is built from."""
    global FONT_PATH, LATIN_PATHS, LATIN_SCALE
    FONT_PATH = find_file(FONT_PACKAGE, FONT_SOURCE)
    LATIN_PATHS = {w: find_file(LATIN_PACKAGE, name) for w, name in LATIN_SOURCES.items()}
    LATIN_SCALE = CAP / cap_height(LATIN_PATHS["bold"])


def build_font(dest):
    """Writes the game's font to dest, a path or a file object (font_merge.py)."""
    return font_merge.merge(FONT_PATH, LATIN_PATHS[font_merge.LATIN_WEIGHT], LATIN_SCALE, dest)


def load(japanese=None):
    """Finds the fonts; each process that draws calls this once before
    drawing.  japanese is the game's font already built by this run;
    without it the font is built here, in memory (a few seconds)."""
    global JAPANESE_FONT
    find_sources()
    _fonts.clear()
    if japanese is None:
        built = io.BytesIO()
        build_font(built)
        japanese = built.getvalue()
    JAPANESE_FONT = japanese


def is_japanese(s):
    return any(ord(ch) >= 0x2E80 for ch in s)


def latin_weight(bold):
    if bold >= 0.05:
        return "black"
    return "bold" if bold >= 0.035 else "medium"


class Face:
    """How one line is drawn: the font file (key), its pixels per unit of
    size (em) and its thickening stroke as a fraction of the size.  The
    script of `like` (by default the line itself) picks the face, so that
    every line of a Japanese paragraph keeps the Japanese face."""

    def __init__(self, s, bold, like=None):
        if is_japanese(s if like is None else like):
            self.key, self.em, self.stroke = "ja", 1.0, bold
        else:
            self.key, self.em, self.stroke = latin_weight(bold), LATIN_SCALE, 0.0

    def font(self, size, px_per_unit):
        return font(size * self.em * px_per_unit, self.key)


def font(px, key="ja"):
    px = max(1, int(round(px)))
    f = _fonts.get((key, px))
    if f is None:
        if key != "ja":
            source = LATIN_PATHS[key]
        elif isinstance(JAPANESE_FONT, bytes):
            source = io.BytesIO(JAPANESE_FONT)
        else:
            source = JAPANESE_FONT
        f = _fonts[(key, px)] = ImageFont.truetype(source, px)
    return f


def text_width(s, size, bold=0.035, like=None):
    """Advance width of s (kerned) in design units at the given size."""
    return Face(s, bold, like).font(size, REF).getlength(s) / REF


def fit_size(s, size, maxw, bold=0.035, ow=0.0, like=None):
    """Largest size (step 0.5, not above `size`) at which s, with its
    thickening stroke and an outline of ow units, fits into maxw units."""
    stroke = Face(s, bold, like).stroke
    while size > 6 and text_width(s, size, bold, like) + 2 * stroke * size + 2 * ow > maxw:
        size -= 0.5
    return size
