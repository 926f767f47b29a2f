"""The build regenerates the assets when any module of the generator changes:
its DEPENDS list in the root CMakeLists.txt names every file of the package."""

import os
import re
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class GeneratorFilesTest(unittest.TestCase):
    def test_every_module_is_listed(self):
        with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
            text = f.read()
        block = re.search(r"set\(TK_ASSET_GENERATOR_FILES(.*?)\)", text, re.S).group(1)
        listed = set(block.split())
        package = os.path.join(ROOT, "tools")
        on_disk = {os.path.relpath(os.path.join(d, name), package)
                   for d, _subdirs, names in os.walk(os.path.join(package, "assets"))
                   for name in names if name.endswith(".py")}
        self.assertEqual(listed - {"make_assets.py"}, on_disk)


if __name__ == "__main__":
    unittest.main()
