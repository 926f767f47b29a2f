"""Dialogs: the ads consent, the alert and the loading overlay."""

import math

from ..buttons import Button, label2
from ..frame import Frame
from ..palette import BALLS, BALL_ORDER, DEEP, FLOOR, INK, PAPER_DARK, SUN, WHITE, alpha, mix
from ..panels import card


CONSENT_JA = ("本アプリは広告を表示することで無料で提供しています。お客様の興味に合わせた広告"
              "（パーソナライズ広告）を表示するために、データを利用してもよろしいですか？"
              "設定画面からいつでも変更できます。")
CONSENT_EN = ("This app is free thanks to ads. May we use your data to show ads that match your "
              "interests (personalised ads)? You can change your choice at any time in Settings.")


def draw_consent_base(c):
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 4, 34)
    c.text(w / 2, 46, "Ads and your privacy", 30, INK, "mm", bold=0.05, maxw=w - 60)
    c.text(w / 2, 80, "広告とプライバシーについて", 19, INK, "mm", bold=0.03)
    c.line([(30, 106), (w - 30, 106)], 2, PAPER_DARK)
    y = c.paragraph(34, 126, CONSENT_JA, 19, w - 68, DEEP, lh=1.55)
    c.paragraph(34, y + 12, CONSENT_EN, 18, w - 68, DEEP, lh=1.5)


def consent_sheet():
    faces = ("", "_hi", "_off")
    return [
        Frame("consent_base.png", 560, 620, draw_consent_base),
        Button("consent_disagreebtn", 250, 84, "secondary", label2("No thanks", "同意しない", 28), faces=faces),
        Button("consent_agreebtn", 250, 84, "primary", label2("Agree", "同意する", 32), faces=faces),
        Button("consent_linkbtn", 300, 64, "secondary", label2("Privacy policy", "プライバシーポリシー", 22),
               faces=faces),
    ]


def draw_alert_base(c):
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 4, 36)
    # title strip behind the dialog's title line (the top 60 units)
    strip = mix(FLOOR, SUN, 0.6)
    c.rect(4, 4, w - 8, 62, strip, 32)
    c.rect(4, 36, w - 8, 30, strip)
    c.line([(4, 66), (w - 4, 66)], 2.5, mix(SUN, INK, 0.25))


def alert_sheet():
    return [
        Frame("alert_base.png", 520, 380, draw_alert_base),
        Button("alert_okbtn", 220, 84, "primary", label2("OK", None, 44)),
        Button("alert_cancelbtn", 220, 84, "secondary", label2("Cancel", "キャンセル", 30)),
    ]


LOAD_W, LOAD_H = 120, 80


def loading_frame(f):
    def draw(c):
        for i, key in enumerate(BALL_ORDER):
            # each ball hops in turn; one cycle is the twelve frames
            ph = (f - 3 * i) % 12
            hop = math.sin(math.pi * ph / 4.0) if ph < 4 else 0.0
            x = 21 + i * 26
            y = LOAD_H - 20 - hop * 32
            squash = 1.0 - (0.1 if ph == 0 else 0.0)
            c.ellipse(x, LOAD_H - 9, 9 - hop * 4, 3, alpha(INK, 0.18))
            c.push(x, y, 1.0)
            c.ellipse(0, 0, 10 / squash * 0.98, 10 * squash, BALLS[key])
            c.ellipse(-3, -4, 3.6, 2.4, alpha(WHITE, 0.85))
            c.pop()
    return draw


def loading_sheet():
    return [Frame("%d.png" % f, LOAD_W, LOAD_H, loading_frame(f)) for f in range(12)]


def draw_loadingtext(c):
    # the hopping balls (frames 0..11) cover the top 80 units
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 3, 32)
    c.text(w / 2, 112, "Loading...", 28, INK, "mm", bold=0.05)
    c.text(w / 2, 144, "読み込み中", 18, INK, "mm", bold=0.03)
