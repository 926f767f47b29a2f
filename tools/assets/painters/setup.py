"""Team set-up: name, head-count and the preparation card."""

from ..buttons import Button, text_style
from ..frame import Frame
from ..icons import icon_person
from ..palette import (BLUE, CORAL, DEEP, FLOOR, INK, INK_SOFT, LEAF, PAPER_DARK, PINK, SUN, WHITE,
                       darker)
from ..panels import card
from ..typeface import JA_MIN, text_width
from .howto import illus


def draw_howmany_title(c):
    w = c.w
    c.text(w / 2, 40, "Who's playing?", 44, INK, "mm", bold=0.05, outline=FLOOR, ow=4)
    c.text(w / 2, 80, "チーム名と参加人数をえらんでね", 21, INK, "mm", bold=0.03)


def draw_teamname_caption(c):
    # vertically centred on the name box beside it (50 units above the bottom)
    w, h = c.w, c.h
    cy = h - 50
    c.text(w - 6, cy - 10, "Team name", 28, INK, "rm", bold=0.05, maxw=w - 12)
    c.text(w - 6, cy + 20, "チーム名", 18, INK, "rm", bold=0.03)


def draw_editbase(c):
    w, h = c.w, c.h
    c.rect(0, 0, w, h, SUN, h / 2, INK, 3)


def draw_edit(c):
    # shown at half size (240 x 40) as the box behind the typed name
    w, h = c.w, c.h
    c.rect(0, 0, w, h, WHITE, 26, INK_SOFT, 5)


def headcount_content(n):
    def draw(c, w, h, style):
        tcol, tout = text_style(style)
        num = str(n)
        size = 48
        nw = text_width(num, size, 0.06)
        total = nw + 8 + 30
        x0 = (w - total) / 2
        c.text(x0, h / 2 + 1, num, size, tcol, "lm", bold=0.06, outline=tout, ow=2 if tout else 0)
        icon_person(c, x0 + nw + 8 + 15, h / 2 + 1, 40, tcol)
    return draw


PREP_TIPS = [
    ("Stand in a circle in the order you will pass.", "渡す順番に輪になろう。"),
    ("Hold the phone flat and pass it gently.", "スマホは水平に、そっと渡そう。"),
    ("Tap OK to see the first mission.", "OKで最初のミッションへ！"),
]


def draw_prep_base(c):
    # value labels are placed by the game at (170, 550) / (470, 550) / (170, 500) /
    # (470, 500) from the bottom-left, each 40 high
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 4, 34)

    def row(y_bottom, left, right):
        top = h - y_bottom - 40
        cy = top + 20
        for (cap, ja), x_field, fw in ((left, 164, 162), (right, 464, 132)):
            c.rect(x_field, top - 2, fw, 44, WHITE, 14, PAPER_DARK, 2)
            c.text(x_field - 10, cy - 9, cap, 19, INK, "rm", bold=0.05, maxw=130)
            c.text(x_field - 10, cy + 12, ja, JA_MIN, INK, "rm", bold=0.03, maxw=130)

    row(550, ("Team", "チーム"), ("Players", "人数"))
    row(500, ("Missions", "ミッション"), ("Time (s)", "持ち時間(秒)"))
    c.line([(30, 130), (w - 30, 130)], 2, PAPER_DARK)
    c.text(w / 2, 172, "Get ready!", 40, CORAL, "mm", bold=0.05, outline=darker(CORAL, 0.35), ow=1.5)
    c.text(w / 2, 210, "準備はいい？", 20, INK, "mm", bold=0.03)
    y = 252
    for i, (en, ja) in enumerate(PREP_TIPS):
        c.circle(60, y + 22, 20, [BLUE, PINK, LEAF][i])
        c.text(60, y + 23, str(i + 1), 22, WHITE, "mm", bold=0.08)
        c.text(96, y + 12, en, 21, DEEP, "lm", bold=0.04, maxw=w - 130)
        c.text(96, y + 40, ja, 18, DEEP, "lm", bold=0.03, maxw=w - 130)
        y += 76
    # the team in a ring around the phone
    sc = 0.56
    c.push(w / 2 - 100 * sc, h - 14 - 180 * sc, sc)
    illus(c, "circle", 0, 0)
    c.pop()


def howmany_sheet():
    items = [
        Frame("02howmany_title.png", 600, 100, draw_howmany_title),
        Frame("02howmany_teamname.png", 200, 88, draw_teamname_caption),
        Frame("02howmany_editbase.png", 300, 60, draw_editbase),
        Frame("02howmany_edit.png", 480, 80, draw_edit),
        Frame("0202preparetion_base.png", 620, 600, draw_prep_base),
    ]
    for n in range(2, 12):
        # _off: not chosen (raised); _hi: chosen (coral, pushed down)
        b = Button("02howmany_%dbtn" % n, 140, 84, "secondary", headcount_content(n), radius=22,
                   faces=("", "_hi", "_off"), chosen_style="primary")
        items.append(HeadcountToggle(b))
    return items


class HeadcountToggle:
    """Head-count toggle: "_off" is the raised, not-chosen face (also given as
    the plain name), "_hi" the chosen face."""

    def __init__(self, button):
        self.b = button

    def names(self):
        return self.b.names()

    def render(self, s):
        out = self.b.render(s)
        raised = out[self.b.base + ".png"]
        out[self.b.base + "_off.png"] = raised
        return out
