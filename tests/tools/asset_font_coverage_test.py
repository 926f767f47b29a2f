"""The game's font, as the generator builds it: every character the game
shows (the game's sources and the generator's texts), every Latin-1
character and the whole JIS X 0208 level-1 kanji set with the kana (what a
team may be named) map to a glyph; the Latin letters are Lato's,
proportional, as tall as in the pictures and flat; and the font bears its
own name with both faces' notices beside it.

Run with tools/ on PYTHONPATH (CTest does): python3 -m unittest asset_font_coverage_test
"""

import os
import re
import tempfile
import tokenize
import unittest

from fontTools.ttLib import TTFont

from assets import font_install, font_merge, typeface

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


# A C++ comment or literal, earliest first: the literals are the texts.
CXX_TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'', re.S)


def sources(folder, ending):
    for root, _dirs, files in sorted(os.walk(os.path.join(ROOT, folder))):
        for name in sorted(files):
            if name.endswith(ending):
                yield os.path.join(root, name)


def cxx_texts(folder):
    """The characters of the string literals of the C++ sources under folder."""
    found = set()
    for path in sources(folder, (".cpp", ".h")):
        with open(path, encoding="utf-8") as f:
            for token in CXX_TOKEN.findall(f.read()):
                if token[0] == '"':
                    found |= set(token[1:-1])
    return {c for c in found if c.isprintable()}


def python_texts(folder):
    """The characters of the string literals of the Python sources under folder."""
    found = set()
    for path in sources(folder, ".py"):
        with open(path, "rb") as f:
            for token in tokenize.tokenize(f.readline):
                if token.type == tokenize.STRING:
                    found |= set(token.string)
    return {c for c in found if c.isprintable()}


def jis_level1_kanji():
    """Rows 16 to 47 of JIS X 0208, through EUC-JP."""
    kanji = set()
    for row in range(16, 48):
        for cell in range(1, 95):
            try:
                kanji.add(bytes([0xA0 + row, 0xA0 + cell]).decode("euc_jp"))
            except UnicodeDecodeError:
                pass
    return kanji


def jis_kana():
    """Rows 4 (hiragana) and 5 (katakana) of JIS X 0208, and the long-vowel and iteration marks."""
    kana = set("ー々ゝゞヽヾ")
    for row in (4, 5):
        for cell in range(1, 95):
            try:
                kana.add(bytes([0xA0 + row, 0xA0 + cell]).decode("euc_jp"))
            except UnicodeDecodeError:
                pass
    return kana


class FontCoverageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        typeface.load()
        cls.scratch = tempfile.TemporaryDirectory()
        os.makedirs(os.path.join(cls.scratch.name, "fonts"))
        font_install.install_font(cls.scratch.name)
        cls.folder = os.path.join(cls.scratch.name, "fonts")
        cls.font = TTFont(os.path.join(cls.folder, typeface.FONT_NAME))
        cls.cmap = cls.font.getBestCmap()

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def assertMapped(self, characters):
        missing = sorted(c for c in characters if ord(c) not in self.cmap)
        self.assertEqual("".join(missing), "")

    def test_every_character_the_game_shows_and_a_name_may_hold(self):
        sets = {
            "game": cxx_texts("game"),
            "generator": python_texts("tools/assets"),
            "Latin-1": {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)},
            "JIS level 1": jis_level1_kanji(),
            "kana": jis_kana(),
        }
        self.assertEqual(len(sets["JIS level 1"]), 2965)
        self.assertIn("結", sets["game"])
        self.assertIn("周", sets["generator"])
        for name, characters in sets.items():
            with self.subTest(name):
                self.assertMapped(characters)

    def test_latin_letters_are_lato_flat_and_proportional(self):
        glyphs = self.font["glyf"]
        advances = self.font["hmtx"]
        em = self.font["head"].unitsPerEm
        lato = TTFont(typeface.LATIN_PATHS[font_merge.LATIN_WEIGHT])
        lato_cmap = lato.getBestCmap()
        factor = typeface.LATIN_SCALE * em / lato["head"].unitsPerEm
        for ch in "AHWgi1 ÄÉñß€“":
            with self.subTest(ch):
                name = self.cmap[ord(ch)]
                self.assertFalse(glyphs[name].isComposite())
                self.assertEqual(advances[name][0], round(lato["hmtx"][lato_cmap[ord(ch)]][0] * factor))
        # a line's picture holds every letter: accented capitals and descenders are not cut
        hhea = self.font["hhea"]
        for cp in font_merge.LATIN:
            glyph = glyphs[self.cmap[cp]]
            if glyph.numberOfContours:
                with self.subTest(chr(cp)):
                    self.assertLessEqual(glyph.yMax, hhea.ascent)
                    self.assertGreaterEqual(glyph.yMin, hhea.descent)
        width = {ch: advances[self.cmap[ord(ch)]][0] for ch in "iW"}
        self.assertLess(width["i"] * 3, width["W"])
        # capitals as tall as the pictures draw Lato, and as Maruberi's own
        shipped = os.path.join(self.folder, typeface.FONT_NAME)
        latin_cap = typeface.cap_height(typeface.LATIN_PATHS[font_merge.LATIN_WEIGHT]) * typeface.LATIN_SCALE
        self.assertAlmostEqual(typeface.cap_height(shipped), latin_cap, delta=0.002)
        maruberi_cap = typeface.cap_height(typeface.FONT_PATH)
        self.assertAlmostEqual(typeface.cap_height(shipped), maruberi_cap, delta=0.004)
        # the Japanese stay Maruberi's, a full em wide
        self.assertEqual(advances[self.cmap[ord("東")]][0], em)
        kerned = self.font["kern"].kernTables[0].kernTable
        self.assertLess(kerned[(self.cmap[ord("A")], self.cmap[ord("V")])], 0)

    def test_font_bears_its_own_name_and_both_notices(self):
        names = self.font["name"]
        for name_id in (1, 4, 6):
            with self.subTest(name_id):
                value = names.getDebugName(name_id)
                self.assertNotIn("lato", value.lower())
                self.assertNotIn("motoya", value.lower())
        self.assertEqual(names.getDebugName(1), font_merge.FAMILY)
        with open(os.path.join(self.folder, typeface.LATIN_LICENCE_NAME), encoding="utf-8") as f:
            latin = f.read()
        with open(os.path.join(self.folder, font_install.BASE_LICENCE_NAME), encoding="utf-8") as f:
            base = f.read()
        self.assertIn("with Reserved Font Name \"Lato\"", latin)
        self.assertIn("PERMISSION & CONDITIONS", latin)
        self.assertIn("Apache License", base)
        self.assertIn("Version 2.0", base)


if __name__ == "__main__":
    unittest.main()
