"""Line breaking of the pictures' paragraphs, on the game's own texts at the
widths they are drawn at and narrower: every line fits its box, no line
starts with closing punctuation or a small kana, no line ends with an
opening bracket, no Latin or katakana word is split, no English paragraph
ends on a lone short word and no Japanese one on three characters or fewer
("です。"); and the Japanese paragraphs the pictures show, at their sizes,
break where a reader pauses.""" 

import re
import unittest

from assets import typeface
from assets.painters.dialogs import CONSENT_EN, CONSENT_JA
from assets.painters.disclaimer import DISCLAIMER_EN, DISCLAIMER_JA
from assets.painters.howto import HOWTO
from assets.text import JA_WIDOW, NO_LINE_END, NO_LINE_START, SHORTEST_LAST_LINE, wrap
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
                        shortest = JA_WIDOW + 1 if typeface.is_japanese(text) else SHORTEST_LAST_LINE
                        self.assertGreaterEqual(len(lines[-1]), shortest, lines)

    def test_japanese_lines_balance(self):
        # (text, size, box): the lines as a reader would break them
        cases = [
            (HOWTO[1][3], 17, 350, ["チーム名と人数を決めます。4人なら", "受け渡しは3回、つまり3ミッションです。"]),
            (HOWTO[3][3], 17, 350, ["Ready, Get, Set, Go! のあと、スマホを", "傾けるとボールが転がります。壁に当たると",
                                    "失敗です。"]),
            (DISCLAIMER_JA, 19, 528, ["Tindrakel（ティンドラケル）は、1台のスマートフォンを",
                                      "手から手へ渡して遊ぶゲームです。周りに人や物のない",
                                      "安全な場所で、端末を落とさないようしっかり持って",
                                      "遊んでください。本アプリの使用によって生じた端末の",
                                      "破損、けが、その他のいかなる損害についても、開発者は",
                                      "一切の責任を負いません。"]),
            # the widest first line would leave "です。" alone: the comma breaks better
            ("受け渡しは3回、つまり3ミッションです。", 17, 300, ["受け渡しは3回、", "つまり3ミッションです。"]),
            # a text that fits stays one line, however short
            ("です。", 17, 350, ["です。"]),
        ]
        for text, size, box, expected in cases:
            with self.subTest(text=text[:20], box=box):
                self.assertEqual(wrap(text, size, box), expected)


if __name__ == "__main__":
    unittest.main()
