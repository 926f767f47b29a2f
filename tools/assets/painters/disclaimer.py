"""The disclaimer shown before the first play."""

from ..buttons import Button, label2
from ..frame import Frame
from ..palette import DEEP, FLOOR, INK, PAPER_DARK, SUN
from ..panels import card
from ..text import para_height


DISCLAIMER_JA = ("Tindrakel（ティンドラケル）は、1台のスマートフォンを手から手へ渡して遊ぶゲームです。"
                 "周りに人や物のない安全な場所で、端末を落とさないようしっかり持って遊んでください。"
                 "本アプリの使用によって生じた端末の破損、けが、その他のいかなる損害についても、"
                 "開発者は一切の責任を負いません。")
DISCLAIMER_EN = ("Tindrakel is played by passing one phone from hand to hand. Play in a safe place with "
                 "room around you, and hold the device firmly so that it is not dropped. The developer "
                 "accepts no responsibility for damage to devices, injury or any other loss arising "
                 "from the use of this app.")


def draw_menseki(c):
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 4, 34)
    c.circle(58, 56, 24, SUN)
    c.text(58, 57, "!", 32, INK, "mm", bold=0.1)
    c.text(96, 46, "Before you play", 32, INK, "lm", bold=0.05)
    c.text(98, 80, "ご利用の前にお読みください", 19, INK, "lm", bold=0.03)
    c.line([(30, 108), (w - 30, 108)], 2, PAPER_DARK)
    # the largest text that leaves room for the closing note
    tw = w - 72
    ja, en = 19.0, 18.0
    while 124 + para_height(DISCLAIMER_JA, ja, tw, 1.5) + 14 + para_height(DISCLAIMER_EN, en, tw, 1.42) > h - 96:
        ja, en = ja - 0.5, en - 0.5
    y = c.paragraph(36, 124, DISCLAIMER_JA, ja, tw, DEEP, lh=1.5)
    c.paragraph(36, y + 14, DISCLAIMER_EN, en, tw, DEEP, lh=1.42)
    y = h - 84
    c.line([(30, y), (w - 30, y)], 2, PAPER_DARK)
    c.text(w / 2, y + 26, "Tap \"I agree\" to accept and go on.", 18, INK, "mm", bold=0.04, maxw=w - 60)
    c.text(w / 2, y + 54, "「同意する」をタップすると、上記に同意したものとみなします。", 16, INK, "mm",
           bold=0.03, maxw=w - 60)


def menseki_sheet():
    return [
        Frame("00menseki_menseki.png", 600, 524, draw_menseki),
        Button("00menseki_agreebtn", 300, 92, "primary", label2("I agree", "同意する", 36)),
    ]
