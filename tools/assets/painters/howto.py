"""How to play: the rules, each with its illustration."""

import math

from ..buttons import Button, label2
from ..frame import Frame
from ..icons import icon_check, icon_clock, icon_person, icon_play
from ..palette import (BALLS, BALL_ORDER, BLUE, CORAL, DEEP, FLOOR, INK, LEAF, PAPER_DARK, SUN,
                       WHITE, alpha, darker, lighter)
from ..panels import card
from ..pictograms import FIG_W, body_overlay, figure
from ..text import para_height
from .brand import ball_at, wordmark
from .play import burst


def howto_sheet():
    return [
        Frame("05howto_title.png", 600, 80, lambda c: (
            c.text(c.w / 2, 30, "How to play", 40, INK, "mm", bold=0.05, outline=FLOOR, ow=4),
            c.text(c.w / 2, 64, "あそびかた", 19, INK, "mm", bold=0.03))),
        Button("05howto_startbtn", 220, 84, "primary",
               label2("Start!", "スタート", 32, icon=icon_play, icon_w=24)),
    ]


HOWTO_W = 600
HOWTO_TEXT_W = 350
HOWTO = [
    ("Get together", "みんなで集まろう",
     "Two to eleven players stand or sit in a circle. The team shares one phone.",
     "2〜11人で輪になります。1台のスマホをチームみんなで使います。", "circle"),
    ("One hand-over, one mission", "受け渡し1回が1ミッション",
     "Enter a team name and the head-count. Four players play three missions: "
     "one for every hand-over.",
     "チーム名と人数を決めます。4人なら受け渡しは3回、つまり3ミッションです。", "chain"),
    ("Read the mission", "ミッションを確認",
     "Start with the phone in the hand shown, pass it around or under the body part "
     "shown, and end in the other hand shown.",
     "指定の手でスマホを持ち、指定された体の場所を通して、指定の手へ渡します。", "figure"),
    ("Keep the ball off the walls", "ボールを壁に当てるな！",
     "After Ready, Get, Set, Go! the ball rolls as the phone tilts. "
     "If it touches a wall, the mission fails.",
     "Ready, Get, Set, Go! のあと、スマホを傾けるとボールが転がります。壁に当たると失敗です。", "area"),
    ("Tap Done! in time", "時間内に「Done!」",
     "When the phone is in the right hand, tap Done!. All missions share one clock: "
     "30 seconds for each mission.",
     "スマホが指定の手に届いたら「Done!」をタップ。持ち時間は1ミッション30秒で、全ミッション共通です。", "clock"),
    ("Score", "スコア",
     "10 points for every mission completed, 5 for every second left, 100 more when "
     "every mission is completed, and 10 for each game level.",
     "成功1回につき10点、残り1秒につき5点、全ミッション成功で100点、さらにゲームレベル×10点。", "score"),
]
HOWTO_ILLUS_H = 180


def howto_layout():
    """Heights of the rule sections, in design units (same at every scale)."""
    out = []
    for title, ja_title, en, ja, _ill in HOWTO:
        body = para_height(en, 19, HOWTO_TEXT_W, 1.45) + 10 + para_height(ja, 17, HOWTO_TEXT_W, 1.55)
        out.append(24 + 70 + max(body, HOWTO_ILLUS_H) + 24)
    return out


def howto_height():
    return int(math.ceil(sum(howto_layout()) + 20 * (len(HOWTO) - 1) + 130))


def illus(c, kind, x, y):
    """Illustrations of the rules in a 200 x 180 box at (x, y)."""
    cx, cy = x + 100, y + 90
    if kind == "circle":
        c.circle(cx, cy, 62, alpha(PAPER_DARK, 0.6))
        c.rect(cx - 13, cy - 21, 26, 42, INK, 6)
        c.rect(cx - 9, cy - 16, 18, 30, FLOOR, 3)
        c.circle(cx + 1, cy - 1, 4, BLUE)
        for i in range(6):
            a = -math.pi / 2 + i * math.pi / 3
            px, py = cx + math.cos(a) * 70, cy + math.sin(a) * 62
            col = BALLS[BALL_ORDER[i % 4]]
            c.circle(px, py - 8, 11, col)
            c.rect(px - 13, py + 4, 26, 18, col, 9)
    elif kind == "chain":
        for i in range(4):
            px = x + 22 + i * 52
            icon_person(c, px, cy - 10, 44, BALLS[BALL_ORDER[i]])
        for i in range(3):
            ax = x + 22 + i * 52 + 26
            c.line([(ax - 10, cy + 40), (ax + 6, cy + 40)], 4, CORAL)
            c.poly([(ax + 12, cy + 40), (ax + 4, cy + 34), (ax + 4, cy + 46)], CORAL)
            c.circle(ax, cy + 66, 12, SUN)
            c.text(ax, cy + 67, str(i + 1), 15, INK, "mm", bold=0.08)
    elif kind == "figure":
        sc = 0.66
        fx = cx - FIG_W * sc / 2
        c.push(fx, y + 4, sc)
        figure(c, "r")
        body_overlay(c, "arm", "l")
        c.pop()
    elif kind == "area":
        aw, ah = 170, 150
        ax0, ay0 = cx - aw / 2, cy - ah / 2
        c.rect(ax0, ay0, aw, ah, INK, 6)
        c.rect(ax0 + 8, ay0 + 8, aw - 16, ah - 16, FLOOR)
        trail = [(cx - 40, cy + 26), (cx - 22, cy + 12), (cx - 4, cy)]
        for i, (tx, ty) in enumerate(trail):
            c.circle(tx, ty, 13, alpha(BLUE, 0.18 + 0.12 * i))
        ball_at(c, cx + 16, cy - 12, 14, "b")
        # a wall touched: the burst
        burst(c, ax0 + aw - 14, ay0 + 34, 18)
    elif kind == "clock":
        c.rect(cx - 80, cy + 12, 160, 56, darker(CORAL, 0.3), 28)
        c.rect(cx - 80, cy + 8, 160, 56, CORAL, 28)
        icon_check(c, cx - 42, cy + 36, 26, WHITE)
        c.text(cx + 14, cy + 36, "Done!", 28, WHITE, "mm", bold=0.05, outline=darker(CORAL, 0.32), ow=2)
        c.rect(cx - 64, cy - 72, 128, 58, FLOOR, 29, SUN, 3)
        icon_clock(c, cx - 36, cy - 43, 30, CORAL)
        c.text(cx + 16, cy - 43, "30s", 26, INK, "mm", bold=0.06)
    elif kind == "score":
        rows = [("+10", "mission", LEAF), ("+5", "second", BLUE), ("+100", "perfect", CORAL)]
        for i, (pts, word, col) in enumerate(rows):
            ry = y + 26 + i * 56
            c.rect(x + 10, ry, 180, 44, lighter(col, 0.75), 22)
            c.text(x + 66, ry + 22, pts, 26, darker(col, 0.2), "mm", bold=0.07)
            c.text(x + 118, ry + 23, word, 16, INK, "lm", bold=0.04)


def draw_howto(c):
    w = c.w
    y = 4
    for i, ((title, ja_title, en, ja, kind), hgt) in enumerate(zip(HOWTO, howto_layout())):
        card(c, 4, y, w - 8, hgt, FLOOR, INK, 3, 28)
        c.circle(46, y + 48, 22, CORAL)
        c.text(46, y + 49, str(i + 1), 26, WHITE, "mm", bold=0.08)
        c.text(82, y + 38, title, 27, INK, "lm", bold=0.05, maxw=w - 110)
        c.text(84, y + 70, ja_title, 18, INK, "lm", bold=0.03, maxw=w - 110)
        ty = c.paragraph(30, y + 104, en, 19, HOWTO_TEXT_W, DEEP, lh=1.45)
        c.paragraph(30, ty + 10, ja, 17, HOWTO_TEXT_W, DEEP, lh=1.55)
        illus(c, kind, w - 220, y + 94)
        y += hgt + 20
    wordmark(c, w / 2, y + 34, 40, ow=3)
    c.text(w / 2, y + 80, "Have fun!  たのしんでね！", 20, INK, "mm", bold=0.04)
