#!/usr/bin/python3
"""End-to-end tests of the tindrakel program: the layout as a player sees it.

The positions come from the game's own rules; what a player sees of a node is
its picture's opaque part. These tests read the program's dumps of the title,
settings and set-up screens on phones of several shapes, and the opaque box of
each picture from the built sprite sheets.

    TINDRAKEL=build/desktop/tindrakel tests/e2e/e2e_layout.py [TestClass ...]
"""

import functools
import glob
import os
import plistlib
import re
import unittest

from PIL import Image

from e2e_support import BINARY, Run, find, layer_of, main

ASSETS = os.environ.get("TK_E2E_ASSETS", os.path.join(os.path.dirname(os.path.realpath(BINARY)), "..", "assets"))
# 16:9, 3:5 and an extra-long phone, at both asset scales.
FRAMES = ["720x1280", "1080x1920", "480x800", "1080x2400"]

SCRIPT = """wait 0.5
tap containerLayer/mensekiMenu/#0
wait 0.6
expect-scene titleScene
dump title.json
tap titleMenu/#1
wait 0.8
expect-scene settingScene
dump settings.json
key back
wait 0.8
tap containerLayer/playMenu/#0
wait 0.8
expect-scene howmanyScene
dump setup.json
"""


class Sheets:
    """The opaque box of every sheet frame of one asset folder, in the
    frame's own pixels with y growing upward, as the game places nodes."""

    def __init__(self, folder):
        self.frames = {}
        for path in glob.glob(os.path.join(ASSETS, folder, "*.plist")):
            with open(path, "rb") as f:
                doc = plistlib.load(f)
            picture = os.path.join(os.path.dirname(path), doc["metadata"]["textureFileName"])
            for name, frame in doc["frames"].items():
                x, y, w, h = map(int, re.findall(r"-?\d+", frame["frame"]))
                # A trimmed frame: where its stored pixels sit in the full picture.
                dx, dy = map(int, re.findall(r"-?\d+", frame["offset"]))
                full_w, full_h = map(int, re.findall(r"-?\d+", frame["sourceSize"]))
                at = ((full_w - w) // 2 + dx, (full_h - h) // 2 + dy)
                self.frames[name] = (picture, (x, y, x + w, y + h), at)
        self.pictures = {}

    def opaque(self, name):
        picture, box, (x, y) = self.frames[name]
        if picture not in self.pictures:
            self.pictures[picture] = Image.open(picture).getchannel("A")
        alpha = self.pictures[picture].crop(box)
        left, top, right, bottom = alpha.point(lambda a: 255 if a > 8 else 0).getbbox()
        return x + left, y + alpha.height - bottom, x + right, y + alpha.height - top


@functools.cache
def sheets_of(folder):
    return Sheets(folder)


def shown(sheets, item):
    """World box (left, bottom, right, top) of what a player sees of a button
    or sprite: its picture's opaque part (a picture's pixel is a design unit
    at either scale: the design grows with the pictures)."""
    sprite = item if "frame" in item else next(c for c in item["children"] if c["visible"])
    left, bottom, right, top = sheets.opaque(sprite["frame"])
    return (sprite["worldX"] + left, sprite["worldY"] + bottom, sprite["worldX"] + right, sprite["worldY"] + top)


class LayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dumps = {}
        for frame in FRAMES:
            run = Run(cls)
            result = run.script(SCRIPT, "--frame", frame, "--lang", "en")
            assert result.returncode == 0, result.stderr
            cls.dumps[frame] = {name: run.json(name + ".json") for name in ("title", "settings", "setup")}

    @classmethod
    def addCleanup(cls, function, *args):  # Run's folders go when the class ends
        cls.addClassCleanup(function, *args)

    def scale(self, frame):
        return 2 if frame.startswith("1080") else 1

    def sheets(self, frame):
        return sheets_of("res2x" if self.scale(frame) == 2 else "res")

    def test_the_title_buttons_stand_evenly_apart(self):
        for frame in FRAMES:
            with self.subTest(frame=frame):
                r = self.scale(frame)
                menu = find(layer_of(self.dumps[frame]["title"]), "titleMenu")
                boxes = sorted(shown(self.sheets(frame), item) for item in menu["children"])
                gaps = [round(b[0] - a[2], 3) for a, b in zip(boxes, boxes[1:])]
                self.assertEqual(gaps, [10 * r] * 3)
                width = self.dumps[frame]["title"]["window"]["width"]
                self.assertEqual((round(boxes[0][0], 3), round(width - boxes[-1][2], 3)), (20 * r, 20 * r))

    def test_the_settings_open_with_no_control_cut_by_the_scroll_view(self):
        for frame in FRAMES:
            with self.subTest(frame=frame):
                r = self.scale(frame)
                layer = layer_of(self.dumps[frame]["settings"])
                scroll = next(c for c in layer["children"] if c["type"] == "ScrollView")
                bottom, top = scroll["worldY"], scroll["worldY"] + scroll["height"]
                panel = scroll["children"][0]
                for item in [find(panel, "defaultMenu")["children"][0], *panel["children"][1:]]:
                    box = shown(self.sheets(frame), item)
                    whole = box[1] >= bottom - 0.01 and box[3] <= top + 0.01
                    hidden = box[3] <= bottom + 0.01 or box[1] >= top - 0.01
                    self.assertTrue(whole or hidden, f"{item.get('frame', 'a button')} at {box[1]:.1f}-"
                                                     f"{box[3]:.1f}, the view {bottom:.1f}-{top:.1f}")

    def test_the_buttons_under_the_footer_have_air_below_its_line(self):
        for frame in FRAMES:
            for screen, menu in [("setup", "okMenu"), ("settings", "backMenu")]:
                with self.subTest(frame=frame, screen=screen):
                    r = self.scale(frame)
                    layer = layer_of(self.dumps[frame][screen])
                    footer = shown(self.sheets(frame), find(layer, "footerSprt"))
                    button = shown(self.sheets(frame), find(layer, menu)["children"][0])
                    self.assertGreaterEqual(footer[1] - button[3], 10 * r)


if __name__ == "__main__":
    main()
