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

The drawing lives in the package tools/assets/; this file only starts it.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assets.cli import main  # noqa: E402  (the package is found through the path set above)

if __name__ == "__main__":
    main()
