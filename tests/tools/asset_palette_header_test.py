"""The generated palette header: real C++ that holds every colour of the
generator's palette under its role name, and is left untouched when nothing
changed (so the game's sources are not rebuilt after every asset run).

Needs TK_CXX (the C++ compiler) and TK_SOURCE_DIR in the environment; CTest sets both.
"""

import os
import subprocess
import tempfile
import unittest

from assets.palette import ROLES
from assets.palette_header import cpp_name, header_text, write_header


class PaletteHeaderTest(unittest.TestCase):
    def test_header_compiles_with_every_role_and_value(self):
        checks = ['#include "game/palette.h"\n']
        for role, (r, g, b, a), _use in ROLES:
            name = "tindrakel::palette::" + cpp_name(role)
            checks.append("static_assert(%s == engine::Color4B{%d, %d, %d, %d});\n" % (name, r, g, b, a))
            checks.append("static_assert(tindrakel::palette::rgb(%s) == engine::Color3B{%d, %d, %d});\n"
                          % (name, r, g, b))
        with tempfile.TemporaryDirectory() as gen:
            write_header(os.path.join(gen, "game", "palette.h"))
            source = os.path.join(gen, "check.cpp")
            with open(source, "w", encoding="utf-8") as f:
                f.writelines(checks)
            run = subprocess.run([os.environ["TK_CXX"], "-std=c++20", "-Wall", "-Wextra", "-Werror",
                                  "-fsyntax-only", "-I", os.environ["TK_SOURCE_DIR"], "-I", gen, source],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)

    def test_unchanged_header_is_not_rewritten(self):
        with tempfile.TemporaryDirectory() as gen:
            path = os.path.join(gen, "game", "palette.h")
            write_header(path)
            os.utime(path, (1000000000, 1000000000))
            write_header(path)
            self.assertEqual(os.stat(path).st_mtime, 1000000000)
            with open(path, "w", encoding="utf-8") as f:
                f.write("// stale\n")
            write_header(path)
            with open(path, encoding="utf-8") as f:
                self.assertEqual(f.read(), header_text())


if __name__ == "__main__":
    unittest.main()
