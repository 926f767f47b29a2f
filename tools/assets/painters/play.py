"""The play screen: header and footer, the play area, balls, the burst, the
count-down words and the outcome badges."""

import math

from ..buttons import Button, label2
from ..frame import Frame
from ..geometry import ellipse_pts
from ..icons import icon_check, icon_clock, icon_flag, icon_play
from ..palette import (BALLS, BALL_ORDER, BERRY, CORAL, FLOOR, INK, INK_SOFT, LEAF, LINE_LIGHT,
                       PAPER_DARK, SUN, WHITE, alpha, darker, lighter, mix)
from ..panels import band, card


def draw_mission_header(c):
    w, h = c.w, c.h
    band(c, w, h, INK, "right")
    for i, key in enumerate(["b", "p", "y"]):
        c.circle(w - 70 + i * 22, 44, 7, BALLS[key])


def draw_timeleft_base(c):
    # the digits sit at x 342..426, y 6..42; the pill is set right of centre to
    # balance the exit button at the left of the header
    x0, x1 = 140, 464
    c.rect(x0, 0, x1 - x0, 48, FLOOR, 24, SUN, 3)
    icon_clock(c, 174, 24, 30, CORAL)
    c.text(202, 24, "TIME LEFT", 26, INK, "lm", bold=0.05, maxw=132)
    c.text(432, 40, "s", 22, INK, "lb", bold=0.05)


def draw_mission_footer(c):
    # digits: mission number at x 512.., 18 above the bottom; the count at 602..
    h = c.h
    card(c, 456, 2, 196, 82, FLOOR, INK, 3, 20)
    icon_flag(c, 488, 46, 34, CORAL)
    c.text(577, 18, "MISSION", 15, INK, "mm", bold=0.06)
    c.line([(597.6, h - 20), (600.8, h - 44)], 2, INK_SOFT)


def draw_playarea(c):
    w, h = c.w, c.h
    t = 16
    c.rect(0, 0, w, h, INK, 12)
    c.rect(t, t, w - 2 * t, h - 2 * t, FLOOR)
    # faint guide dots on the floor
    for gy in range(t + 32, h - t - 16, 40):
        for gx in range(t + 34, w - t - 16, 40):
            c.circle(gx, gy, 1.8, PAPER_DARK)
    # thin highlight along the inner edge of the walls
    hl = 2.2
    c.rect(t - hl - 1, t - hl - 1, w - 2 * (t - hl - 1), hl, LINE_LIGHT)
    c.rect(t - hl - 1, h - t + 1, w - 2 * (t - hl - 1), hl, LINE_LIGHT)
    c.rect(t - hl - 1, t - hl - 1, hl, h - 2 * (t - hl - 1), LINE_LIGHT)
    c.rect(w - t + 1, t - hl - 1, hl, h - 2 * (t - hl - 1), LINE_LIGHT)


def draw_ball(key):
    col = BALLS[key]

    def draw(c):
        d = c.w
        r = d / 2
        c.radial(r, r, r, [(0.0, lighter(col, 0.6)), (0.45, col), (1.0, darker(col, 0.3))],
                 fx=r * 0.72, fy=r * 0.62, rscale=1.25)
        ring = darker(col, 0.35)
        # thin rim
        pts = ellipse_pts(r, r, r - 0.9, r - 0.9, 0, 0, 2 * math.pi, 60)
        c.line(pts, 1.6, ring)
        c.ellipse(r * 0.68, r * 0.56, r * 0.3, r * 0.2, alpha(WHITE, 0.85))
        c.circle(r * 1.32, r * 1.36, r * 0.1, alpha(WHITE, 0.35))
    return draw


def draw_aura(key):
    col = lighter(BALLS[key], 0.15)

    def draw(c):
        r = c.w / 2
        c.radial(r, r, r, [(0.0, alpha(col, 0.62)), (0.55, alpha(col, 0.38)), (1.0, alpha(col, 0.0))])
    return draw


# The burst is centred on the ball where it touched a wall.  Its reach is
# the ball's radius and the wall (26 + 16 units): a ball touching the top
# wall bursts over the wall without covering the header above the play area,
# and a ball that went up to 20 units further (one fast sample) still leaves
# the TIME LEFT pill, 20 units above the area, clear.
BURST_REACH = 42
# spike tips as fractions of the reach: uneven, so it reads as a blast, not a badge
BURST_SPIKES = [1.0, 0.78, 0.93, 0.72, 0.98, 0.84, 0.74, 0.96, 0.8, 0.9, 0.73, 0.97, 0.82, 0.76]


def burst(c, cx, cy, r):
    """A blast of reach r: a flash that hides the ball, jagged coral spikes
    outlined in ink, a sun fire inside, a white core and ball-coloured bits
    flying off between the spikes."""
    n = len(BURST_SPIKES)
    outline_w = max(1.2, r * 0.06)
    c.circle(cx, cy, r * 0.95, alpha(CORAL, 0.16))
    c.circle(cx, cy, r * 0.64, mix(FLOOR, CORAL, 0.3))
    outer, inner = [], []
    for i, tip in enumerate(BURST_SPIKES):
        a = -math.pi / 2 + i * 2 * math.pi / n
        mid = a + math.pi / n
        reach = r * tip - outline_w
        outer += [(cx + reach * math.cos(a), cy + reach * math.sin(a)),
                  (cx + r * 0.56 * math.cos(mid), cy + r * 0.56 * math.sin(mid))]
        inner += [(cx + reach * 0.68 * math.cos(a), cy + reach * 0.68 * math.sin(a)),
                  (cx + r * 0.38 * math.cos(mid), cy + r * 0.38 * math.sin(mid))]
    c.poly(outer, CORAL, INK, outline_w / 2)
    c.poly(inner, SUN)
    c.circle(cx, cy, r * 0.22, WHITE)
    for i in range(1, n, 3):
        a = -math.pi / 2 + (i + 0.5) * 2 * math.pi / n
        d = r * 0.8
        c.circle(cx + d * math.cos(a), cy + d * math.sin(a), r * 0.075, BALLS[BALL_ORDER[(i // 3) % 4]],
                 INK, outline_w / 2)


def draw_bomb(c):
    burst(c, c.w / 2, c.h / 2, BURST_REACH)


def countdown_word(word, col, size):
    def draw(c):
        w, h = c.w, c.h
        shadow = alpha(INK, 0.25)
        c.text(w / 2 + 5, h / 2 + 8, word, size, shadow, "mm", bold=0.06, outline=shadow, ow=12)
        c.text(w / 2, h / 2, word, size, col, "mm", bold=0.06, outline=INK, ow=11)
        c.text(w / 2, h / 2, word, size, col, "mm", bold=0.06)
    return draw


def outcome_badge(en, ja, col, icon=None):
    def draw(c):
        w, h = c.w, c.h
        x, y, bw, bh = 24, 14, w - 48, h - 34
        c.rect(x + 4, y + 10, bw, bh, alpha(INK, 0.25), 48)
        c.rect(x, y, bw, bh, col, 48, WHITE, 6)
        c.rect(x + 16, y + 12, bw - 32, bh * 0.36, alpha(WHITE, 0.14), 30)
        c.text(w / 2, y + bh * 0.42, en, 72, WHITE, "mm", bold=0.04, outline=darker(col, 0.35), ow=4,
               maxw=bw - 60)
        c.text(w / 2, y + bh * 0.78, ja, 30, WHITE, "mm", bold=0.04, outline=darker(col, 0.35), ow=2.5)
    return draw


def play_sheets():
    p1 = [
        Button("04play_cancelingbtn", 220, 84, "primary",
               label2("Done!", "できた！", 32, icon=icon_check, icon_w=30)),
        Button("04play_nextbtn", 220, 84, "primary",
               label2("Next", "つぎへ", 32, icon=icon_play, icon_w=24)),
        Button("04play_endbtn", 220, 84, "primary",
               label2("Finish", "おわり", 32, icon=icon_flag, icon_w=28)),
        Frame("04play_bomb.png", 180, 180, draw_bomb),
    ]
    for key in BALL_ORDER:
        p1.append(Frame("ball_%s.png" % key, 52, 52, draw_ball(key)))
        p1.append(Frame("ball_%s_aura.png" % key, 64, 64, draw_aura(key)))
    p2 = [
        Frame("0401play_ready.png", 560, 220, countdown_word("Ready", CORAL, 150)),
        Frame("0402play_get.png", 560, 220, countdown_word("Get", CORAL, 160)),
        Frame("0403play_set.png", 560, 220, countdown_word("Set", CORAL, 160)),
        Frame("0404play_go.png", 560, 220, countdown_word("Go!", SUN, 190)),
        Frame("04play_completed.png", 560, 240, outcome_badge("Completed!", "ミッション成功！", LEAF)),
        Frame("04play_failed.png", 560, 240, outcome_badge("Failed", "ミッション失敗…", BERRY)),
        Frame("04play_timeover.png", 560, 240, outcome_badge("Time over", "タイムオーバー", BERRY)),
    ]
    return p1, p2
