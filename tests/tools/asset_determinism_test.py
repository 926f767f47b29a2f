"""The generator gives the same bytes on every run: a few sheets, pictures
and a sound made by two separate processes with different hash seeds (so no
set or dict order can leak into the output) are compared byte for byte.

Run with tools/ on PYTHONPATH (CTest does): python3 -m unittest asset_determinism_test
"""

import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

# Multi-coloured captions with buttons (mission), wrapped paragraphs whose
# size is fitted to the card (disclaimer), both scales of a small sheet and of
# a picture, a sound with seeded noise, the app icons, and the font built
# from two faces with its licences.
MAKE_SOME = """
import os, sys
from assets import app_icons, build, catalogue, font_install, sounds
out, tmp = sys.argv[1], sys.argv[2]
for sub in ("res", "res2x", "sounds", "icons", "fonts"):
    os.makedirs(os.path.join(out, sub))
catalogue.load()
build.run_job(("sheet", "mission_sprites", 1, out))
build.run_job(("sheet", "menseki_sprites", 1, out))
for s in (1, 2):
    build.run_job(("sheet", "digitalnum_sprites", s, out))
    build.run_job(("pic", "timeleft_base.png", s, out))
sounds.write_sound("m-burst03", out, tmp)
app_icons.write_icons(out)
font_install.install_font(out)
"""


def start(out, tmp, seed):
    env = dict(os.environ, PYTHONHASHSEED=str(seed), PYTHONDONTWRITEBYTECODE="1")
    return subprocess.Popen([sys.executable, "-c", MAKE_SOME, out, tmp], env=env)


def files(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _s, fs in os.walk(root) for f in fs)


class DeterminismTest(unittest.TestCase):
    def test_two_runs_give_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b, \
                tempfile.TemporaryDirectory() as tmp_a, tempfile.TemporaryDirectory() as tmp_b:
            runs = [start(a, tmp_a, 1), start(b, tmp_b, 2)]
            self.assertEqual([r.wait() for r in runs], [0, 0])
            names = files(a)
            self.assertEqual(names, files(b))
            # the pictures and sheets above, the sound, the four icons, the font and its two licences
            self.assertEqual(len(names), 2 * 5 + 1 + 4 + 3)
            _same, differ, errors = filecmp.cmpfiles(a, b, names, shallow=False)
            self.assertEqual(differ + errors, [])


if __name__ == "__main__":
    unittest.main()
