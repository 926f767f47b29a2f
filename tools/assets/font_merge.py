"""The game's own font: Motoya L Maruberi's rounded Japanese with Lato's
proportional Latin letters, as the pictures draw them.

Maruberi's own Latin letters are fixed-width and wide, so every Latin
character a player can type (Latin-1) and the punctuation the game shows
are replaced by Lato Medium, whose stems are as thick as Maruberi's.  Lato
is scaled as in the pictures (typeface.LATIN_SCALE: its capitals as tall as
Maruberi's), its composite glyphs are flattened into plain outlines and its
kerning pairs among those letters come along as a 'kern' table.  The
line's ascent and descent grow to take in Lato's accents and descenders.
The font is renamed: Lato's licence reserves its name.
"""

import logging

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.roundingPen import RoundingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

FAMILY = "Tindrakel Rounded"
POSTSCRIPT_NAME = "TindrakelRounded-Regular"
VERSION = "Version 1.01; Maruberi 1.01 with Lato 2.006"
COPYRIGHT = ("Copyright(C)2010 MOTOYA CO.,LTD. Latin glyphs: Copyright (c) 2010-2014 by tyPoland "
             "Lukasz Dziedzic with Reserved Font Name \"Lato\".")
LICENCE = ("Licensed under the SIL Open Font License, Version 1.1; its Japanese glyphs come from "
           "Motoya L Maruberi 3, licensed under the Apache License, Version 2.0.")
LICENCE_URL = "https://openfontlicense.org"
LATIN_WEIGHT = "medium"

# Latin-1, the Windows code page's extra letters and signs, and the dashes,
# quotes and bullet of Latin text.  Japanese signs (、。「」・, the ellipsis
# centred as Japanese sets it, and the full-width forms) stay Maruberi's.
LATIN = (list(range(0x20, 0x7F)) + list(range(0xA0, 0x100))
         + [0x152, 0x153, 0x160, 0x161, 0x178, 0x17D, 0x17E, 0x192, 0x2C6, 0x2DC]
         + [0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022,
            0x2030, 0x2039, 0x203A, 0x20AC, 0x2122])


def latin_glyph(lato_glyphs, name, factor):
    """Lato's glyph as one TrueType outline, scaled, on whole units, without
    Lato's hinting (its programs need Lato's own tables)."""
    recorded = DecomposingRecordingPen(lato_glyphs)
    lato_glyphs[name].draw(recorded)
    pen = TTGlyphPen(None)
    recorded.replay(RoundingPen(TransformPen(pen, (factor, 0, 0, factor, 0, 0))))
    return pen.glyph()


def reach_lines(font, glyphs):
    """Lato's accented capitals rise above Maruberi's ascent and its
    descenders fall below its descent; a rasteriser cuts a line's picture
    at those, so they are widened to take every new glyph in."""
    drawn = [g for g in glyphs if g.numberOfContours]
    top = max(g.yMax for g in drawn)
    bottom = min(g.yMin for g in drawn)
    hhea, os2 = font["hhea"], font["OS/2"]
    hhea.ascent = os2.sTypoAscender = os2.usWinAscent = max(hhea.ascent, top)
    hhea.descent = os2.sTypoDescender = min(hhea.descent, bottom)
    os2.usWinDescent = -hhea.descent


def rename(font):
    names = font["name"]
    names.names = []
    for name_id, text in ((0, COPYRIGHT), (1, FAMILY), (2, "Regular"), (3, "%s Regular" % FAMILY),
                          (4, FAMILY), (5, VERSION), (6, POSTSCRIPT_NAME), (13, LICENCE),
                          (14, LICENCE_URL)):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)


# Kerning under this fraction of the em moves a letter less than a pixel
# at the sizes the game sets; such pairs would only add to the font the web
# page fetches first.
LEAST_KERNING = 0.01


def copy_kerning(font, lato, renamed, factor):
    pairs = {}
    least = LEAST_KERNING * font["head"].unitsPerEm
    for sub in lato["kern"].kernTables:
        for (left, right), value in sorted(sub.kernTable.items()):
            if left in renamed and right in renamed and abs(round(value * factor)) >= least:
                pairs[(renamed[left], renamed[right])] = round(value * factor)
    table = KernTable_format_0()
    table.version, table.format, table.coverage, table.tupleIndex = 0, 0, 1, 0
    table.kernTable = dict(sorted(pairs.items()))
    kern = newTable("kern")
    kern.version, kern.kernTables = 0, [table]
    font["kern"] = kern
    return len(pairs)


def merge(base_path, latin_path, scale, dest):
    """Writes Maruberi (base_path) with the LATIN characters drawn by Lato
    (latin_path) at `scale` px per em to dest; returns (characters
    replaced, kerning pairs).  The same sources give the same bytes."""
    # Lato's head table dates it near 1970, which fontTools remarks on each run.
    logging.getLogger("fontTools.ttLib.tables._h_e_a_d").setLevel(logging.ERROR)
    font = TTFont(base_path, recalcTimestamp=False)
    lato = TTFont(latin_path)
    factor = scale * font["head"].unitsPerEm / lato["head"].unitsPerEm
    lato_map = lato.getBestCmap()
    lato_glyphs = lato.getGlyphSet()
    glyf, hmtx, vmtx = font["glyf"], font["hmtx"], font["vmtx"]
    ascent = font["OS/2"].sTypoAscender
    renamed = {}
    for cp in LATIN:
        name = lato_map.get(cp)
        if name is None or name in renamed:
            continue
        new = renamed[name] = "latin.%s" % name
        glyph = latin_glyph(lato_glyphs, name, factor)
        glyph.recalcBounds(glyf)
        glyf[new] = glyph
        lsb = glyph.xMin if glyph.numberOfContours else 0
        hmtx[new] = (round(lato["hmtx"][name][0] * factor), lsb)
        top = glyph.yMax if glyph.numberOfContours else ascent
        vmtx[new] = (font["head"].unitsPerEm, ascent - top)
    font.setGlyphOrder(glyf.glyphOrder)
    reach_lines(font, [glyf[n] for n in renamed.values()])
    replaced = [cp for cp in LATIN if cp in lato_map]
    # The Macintosh byte table can name only the first 256 glyphs, so it
    # goes: every reader takes the Unicode table.
    cmap = font["cmap"]
    cmap.tables = [t for t in cmap.tables if t.isUnicode()]
    for table in cmap.tables:
        for cp in replaced:
            table.cmap[cp] = renamed[lato_map[cp]]
    pairs = copy_kerning(font, lato, renamed, factor)
    rename(font)
    font.save(dest)
    return len(replaced), pairs
