"""The font step: the game's font and its licence put in place."""

import os
import shutil
import sys

from . import typeface
from .typeface import FONT_NAME, FONT_PACKAGE, FONT_SOURCE, package_files


def install_font(outdir):
    dest = os.path.join(outdir, "fonts")
    shutil.copyfile(typeface.FONT_PATH, os.path.join(dest, FONT_NAME))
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
