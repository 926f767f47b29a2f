"""Line breaking of the pictures' paragraphs, on the game's own texts at the
widths they are drawn at and narrower: every line fits its box, no line
starts with closing punctuation or a small kana, no line ends with an
opening bracket, no Latin or katakana word is split, and no paragraph ends
on a lone "ん。"."""

import re
import unittest

from assets import typeface
from assets.painters.dialogs import CONSENT_EN, CONSENT_JA
from assets.painters.disclaimer import DISCLAIMER_EN, DISCLAIMER_JA
from assets.painters.howto import HOWTO
from assets.text import NO_LINE_END, NO_LINE_START, SHORTEST_LAST_LINE, wrap
from assets.typeface import text_width

TEXTS = [CONSENT_JA, CONSENT_EN, DISCLAIMER_JA, DISCLAIMER_EN] + [t for rule in HOWTO for t in rule[2:4]]
WIDTHS = [528, 470, 350, 260]
SIZE = 18


def words(s):
    """Latin words and katakana words of a text."""
    return re.findall(r"[A-Za-z0-9']+|[\u30a1-\u30fc]+", s)


class LineBreakingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        typeface.load()

    def test_breaks_follow_the_rules(self):
        for text in TEXTS:
            for width in WIDTHS:
                with self.subTest(text=text[:20], width=width):
                    lines = wrap(text, SIZE, width)
                    self.assertEqual("".join(lines).replace(" ", ""), text.replace(" ", ""))
                    for line in lines:
                        self.assertLessEqual(text_width(line, SIZE, 0.02, like=text), width, line)
                    for line in lines[1:]:
                        self.assertNotIn(line[0], NO_LINE_START, line)
                    for line in lines[:-1]:
                        self.assertNotIn(line[-1], NO_LINE_END, line)
                    pieces = [w for line in lines for w in words(line)]
                    self.assertEqual(pieces, words(text))
                    if len(lines) > 1:
                        self.assertGreaterEqual(len(lines[-1]), SHORTEST_LAST_LINE, lines)


if __name__ == "__main__":
    unittest.main()
