"""The font step: the game's font and its licence put in place, and the
licence of the face the pictures' Latin type is drawn with."""

import os
import shutil
import sys

from . import typeface
from .typeface import (FONT_NAME, FONT_PACKAGE, FONT_SOURCE, LATIN_LICENCE_NAME, LATIN_PACKAGE,
                       package_files)


def copyright_text(pkg):
    for p in package_files(pkg):
        if p.endswith("/copyright") and os.path.isfile(p):
            with open(p, encoding="utf-8") as f:
                return f.read()
    sys.exit("make_assets: copyright file of %s not found" % pkg)


def install_font(outdir):
    dest = os.path.join(outdir, "fonts")
    shutil.copyfile(typeface.FONT_PATH, os.path.join(dest, FONT_NAME))
    text = copyright_text(FONT_PACKAGE)
    head = ("%s is a copy of %s (Motoya L Maruberi 3 Medium, Debian package %s),\n"
            "distributed under the Apache License, Version 2.0.\n\n" % (FONT_NAME, FONT_SOURCE, FONT_PACKAGE))
    apache = "/usr/share/common-licenses/Apache-2.0"
    tail = ""
    if os.path.isfile(apache):
        with open(apache, encoding="utf-8") as f:
            tail = "\n\n" + f.read()
    with open(os.path.join(dest, "LICENSE-MTLmr3m.txt"), "w", encoding="utf-8") as f:
        f.write(head + text + tail)
    # Lato is not shipped: only the pictures drawn with it are.  The licence
    # goes with them all the same, as the credit for their type.
    latin = ("The Latin letters and digits in the game's pictures are drawn with Lato\n"
             "(%s; Debian package %s), by Lukasz Dziedzic, under the SIL Open Font\n"
             "License, Version 1.1. The font files themselves are not part of the game.\n\n"
             % (", ".join(sorted(typeface.LATIN_SOURCES.values())), LATIN_PACKAGE))
    with open(os.path.join(dest, LATIN_LICENCE_NAME), "w", encoding="utf-8") as f:
        f.write(latin + copyright_text(LATIN_PACKAGE))
