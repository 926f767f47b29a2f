"""The font of the pictures: where Debian keeps it, and text measured in design units."""

import os
import subprocess
import sys

from PIL import ImageFont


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


def load():
    """Finds the font; each process that draws calls this once before drawing."""
    global FONT_PATH
    FONT_PATH = find_font()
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
