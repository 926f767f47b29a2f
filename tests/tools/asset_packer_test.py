"""The sheet packer and the sheet it writes: frames never overlap, keep their
gap, stay inside the atlas, and the property list points at the right pixels.

Run with tools/ on PYTHONPATH (CTest does): python3 -m unittest asset_packer_test
"""

import os
import plistlib
import random
import re
import tempfile
import unittest

from PIL import Image

from assets import build, catalogue
from assets.frame import Frame
from assets.packer import MAX_SIDE, PAD, pack
from assets.palette import BLUE, CORAL, INK, SUN


def real_sheet_sizes():
    """Frame sizes of every sheet the game names, at both scales."""
    out = []
    for sheet, items in catalogue.sheets().items():
        for s in (1, 2):
            out.append(("%s@%dx" % (sheet, s), s,
                        [(n, w * s, h * s) for it in items for n, w, h in it.names()]))
    return out


CASES = [
    # name, scale, frames (name, w, h)
    ("one frame", 1, [("a", 40, 30)]),
    ("equal squares", 1, [("sq%02d" % i, 52, 52) for i in range(30)]),
    ("one wide frame among small ones", 1, [("wide", 2000, 10)] + [("s%d" % i, 30, 70) for i in range(12)]),
    ("one tall frame among small ones", 1, [("tall", 10, 1900)] + [("s%d" % i, 90, 20) for i in range(12)]),
    ("digit-like sizes", 1, [("n%d%s" % (d, k), w, h) for d in range(10)
                             for k, w, h in (("", 24, 36), ("2x", 48, 72), ("05x", 12, 18))]),
]


class PackerTest(unittest.TestCase):
    def check_layout(self, label, s, frames):
        packed = pack(frames, s)
        self.assertIsNotNone(packed, label)
        pos, W, H = packed
        self.assertEqual(set(pos), {n for n, _w, _h in frames}, label)
        boxes = [(n, pos[n][0], pos[n][1], w, h) for n, w, h in frames]
        for n, x, y, w, h in boxes:
            self.assertTrue(x >= 0 and y >= 0 and x + w <= W and y + h <= H, "%s: %s outside" % (label, n))
        # the atlas is as small as its frames: some frame touches each far edge
        self.assertEqual(W, max(x + w for _n, x, _y, w, _h in boxes), label)
        self.assertEqual(H, max(y + h for _n, _x, y, _w, h in boxes), label)
        self.assertLessEqual(max(W, H), MAX_SIDE * s, label)
        for i, (n1, x1, y1, w1, h1) in enumerate(boxes):
            for n2, x2, y2, w2, h2 in boxes[i + 1:]:
                apart = (x1 + w1 + PAD <= x2 or x2 + w2 + PAD <= x1 or
                         y1 + h1 + PAD <= y2 or y2 + h2 + PAD <= y1)
                self.assertTrue(apart, "%s: %s and %s closer than %d px" % (label, n1, n2, PAD))

    def test_frames_apart_and_inside(self):
        for label, s, frames in CASES + real_sheet_sizes():
            with self.subTest(label):
                self.check_layout(label, s, frames)

    def test_input_order_does_not_move_frames(self):
        for label, s, frames in CASES + real_sheet_sizes():
            with self.subTest(label):
                shuffled = list(frames)
                random.Random(7).shuffle(shuffled)
                self.assertEqual(pack(frames, s), pack(shuffled, s))

    def test_frame_larger_than_an_atlas_is_refused(self):
        self.assertIsNone(pack([("huge", MAX_SIDE + 1, 10)], 1))
        self.assertIsNotNone(pack([("huge", MAX_SIDE + 1, 10)], 2))


def square(col):
    return lambda c: c.rect(2, 2, c.w - 4, c.h - 4, col, 6)


class SheetFileTest(unittest.TestCase):
    """A small sheet written as PNG + plist: every frame rectangle in the plist
    holds exactly the pixels its painter drew."""

    FRAMES = [Frame("red.png", 30, 20, square(CORAL)), Frame("blue.png", 14, 50, square(BLUE)),
              Frame("sun.png", 64, 64, square(SUN)), Frame("ink.png", 8, 8, square(INK))]

    def setUp(self):
        self.saved = catalogue.SHEETS
        catalogue.SHEETS = {"test_sprites": self.FRAMES}

    def tearDown(self):
        catalogue.SHEETS = self.saved

    def test_plist_frames_match_atlas_pixels(self):
        for s in (1, 2):
            with self.subTest(scale=s), tempfile.TemporaryDirectory() as out:
                folder = os.path.join(out, "res" if s == 1 else "res2x")
                os.makedirs(folder)
                build.build_sheet(("test_sprites", s, out))
                atlas = Image.open(os.path.join(folder, "test_sprites.png")).convert("RGBA")
                with open(os.path.join(folder, "test_sprites.plist"), "rb") as f:
                    doc = plistlib.load(f)
                meta = doc["metadata"]
                self.assertEqual(meta["format"], 2)
                self.assertEqual(meta["textureFileName"], "test_sprites.png")
                self.assertEqual(meta["size"], "{%d,%d}" % atlas.size)
                self.assertEqual(set(doc["frames"]), {f.name for f in self.FRAMES})
                for fr in self.FRAMES:
                    entry = doc["frames"][fr.name]
                    x, y, w, h = map(int, re.findall(r"-?\d+", entry["frame"]))
                    self.assertEqual((w, h), (fr.w * s, fr.h * s), fr.name)
                    self.assertFalse(entry["rotated"])
                    self.assertEqual(entry["sourceSize"], "{%d,%d}" % (w, h))
                    drawn = fr.render(s)[fr.name]
                    self.assertEqual(atlas.crop((x, y, x + w, y + h)).tobytes(), drawn.tobytes(), fr.name)


if __name__ == "__main__":
    unittest.main()
