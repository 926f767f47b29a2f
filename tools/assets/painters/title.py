"""The title screen."""

from ..buttons import Button, label2
from ..frame import Frame
from ..icons import icon_gear, icon_grid, icon_play, icon_question, icon_trophy
from ..palette import BALLS, BALL_ORDER, BLUE, CORAL, FLOOR, INK, LEAF, PINK, SUN, alpha
from ..panels import band
from ..typeface import JA_MIN
from .brand import ball_at, wordmark


def draw_title_header(c):
    w, h = c.w, c.h
    band(c, w, h, INK, "center")
    for i in range(-6, 7):
        key = BALL_ORDER[i % 4]
        c.circle(w / 2 + i * 46, 42, 6 if i % 2 else 9, alpha(BALLS[key], 0.9))


def draw_title_title(c):
    w = c.w
    for i, key in enumerate(BALL_ORDER):
        x = w / 2 + (i - 1.5) * 74
        y = 56 - (10 if i in (1, 2) else 0)
        ball_at(c, x, y, 22, key)
    wordmark(c, w / 2, 150, 104)
    c.text(w / 2, 226, "the pass-the-phone party game", 24, INK, "mm", bold=0.04)
    c.text(w / 2, 258, "スマホをまわして、ボールを守れ！", 20, INK, "mm", bold=0.03)


# The row of small buttons fills the 640-unit width: 20 from each edge and 10
# between them, the last one set against the right edge. Three of 142 and
# the last of 144 make every gap 10 (four equal ones cannot at 1x).
SMALL_BUTTON_W = 142
LAST_SMALL_BUTTON_W = 640 - 2 * 20 - 3 * 10 - 3 * SMALL_BUTTON_W


def small_title_button(base, en, ja, icon, w=SMALL_BUTTON_W):
    """A square title button: an icon over an English caption and, as on
    every other button, its Japanese line."""
    def content(c, w, h, style):
        icon(c, w / 2, 36)
        c.text(w / 2, 73, en, 19, INK, "mm", bold=0.05, maxw=w - 16)
        c.text(w / 2, 98, ja, JA_MIN, INK, "mm", bold=0.03, maxw=w - 12)
    return Button(base, w, 124, "secondary", content, radius=30)


def title_sheet():
    return [
        Frame("01title_header.png", 800, 100, draw_title_header),
        Frame("01title_title.png", 600, 280, draw_title_title),
        Button("01title_playbtn", 360, 124, "primary",
               label2("Play!", "あそぶ", 56, 20, icon=icon_play, icon_w=40)),
        small_title_button("01title_howtobtn", "How to", "あそびかた",
                           lambda c, x, y: icon_question(c, x, y, 44, BLUE, FLOOR)),
        small_title_button("01title_settingsbtn", "Settings", "設定",
                           lambda c, x, y: icon_gear(c, x, y, 46, INK, FLOOR)),
        small_title_button("01title_resultsbtn", "Ranking", "ランキング",
                           lambda c, x, y: icon_trophy(c, x, y + 2, 48, SUN, INK)),
        small_title_button("01title_moreappsbtn", "More apps", "ほかのアプリ",
                           lambda c, x, y: icon_grid(c, x, y, 42, [CORAL, BLUE, LEAF, PINK]),
                           LAST_SMALL_BUTTON_W),
    ]
