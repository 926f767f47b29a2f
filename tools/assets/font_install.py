"""The font step: the game's font built from Maruberi and Lato (font_merge.py)
and put in place with the licences of both faces."""

import os
import sys

from fontTools.ttLib import TTFont

from . import font_merge, typeface
from .typeface import (FONT_NAME, FONT_PACKAGE, FONT_SOURCE, LATIN_LICENCE_NAME, LATIN_PACKAGE,
                       package_files)

BASE_LICENCE_NAME = "LICENSE-MTLmr3m.txt"


def copyright_text(pkg):
    for p in package_files(pkg):
        if p.endswith("/copyright") and os.path.isfile(p):
            with open(p, encoding="utf-8") as f:
                return f.read()
    sys.exit("make_assets: copyright file of %s not found" % pkg)


def base_licence():
    latin = typeface.LATIN_SOURCES[font_merge.LATIN_WEIGHT]
    head = ("%s (font name \"%s\") is a modified version of %s (Motoya L Maruberi 3\n"
            "Medium, Debian package %s). Its Japanese glyphs are Maruberi's, distributed\n"
            "under the Apache License, Version 2.0, below. Changed by the game's asset\n"
            "generator: the Latin characters were replaced by those of %s, the names were\n"
            "changed and the Macintosh character map was dropped. The font as a whole is\n"
            "distributed under the SIL Open Font License, Version 1.1 (%s).\n\n"
            % (FONT_NAME, font_merge.FAMILY, FONT_SOURCE, FONT_PACKAGE, latin, LATIN_LICENCE_NAME))
    apache = "/usr/share/common-licenses/Apache-2.0"
    tail = ""
    if os.path.isfile(apache):
        with open(apache, encoding="utf-8") as f:
            tail = "\n\n" + f.read()
    return head + copyright_text(FONT_PACKAGE) + tail


def latin_licence():
    latin = typeface.LATIN_SOURCES[font_merge.LATIN_WEIGHT]
    # The licence binds the font's own copyright line, which Debian's file leaves out.
    notice = TTFont(typeface.LATIN_PATHS[font_merge.LATIN_WEIGHT])["name"].getDebugName(0)
    head = ("%s\n\n" % notice) + ("The Latin letters, digits and signs of %s (font name \"%s\") are\n"
            "those of Lato (%s; Debian package %s), by Lukasz Dziedzic, scaled and\n"
            "with their composite glyphs flattened. That font is a Modified Version\n"
            "under the SIL Open Font License, Version 1.1, below; it does not bear the\n"
            "Reserved Font Name \"Lato\". Its Japanese glyphs come from Motoya L Maruberi 3\n"
            "under the Apache License, Version 2.0 (%s).\n\n"
            "The Latin type in the game's pictures is drawn with Lato too (%s); those\n"
            "font files are not part of the game.\n\n"
            % (FONT_NAME, font_merge.FAMILY, latin, LATIN_PACKAGE, BASE_LICENCE_NAME,
               ", ".join(sorted(typeface.LATIN_SOURCES.values()))))
    return head + copyright_text(LATIN_PACKAGE)


def install_font(outdir):
    dest = os.path.join(outdir, "fonts")
    typeface.build_font(os.path.join(dest, FONT_NAME))
    with open(os.path.join(dest, BASE_LICENCE_NAME), "w", encoding="utf-8") as f:
        f.write(base_licence())
    with open(os.path.join(dest, LATIN_LICENCE_NAME), "w", encoding="utf-8") as f:
        f.write(latin_licence())
