"""The mission briefing: where the phone starts, which way it goes round the
body, and where it ends."""

from ..frame import Frame
from ..icons import icon_chevron
from ..palette import CORAL, INK, PAPER, PAPER_DARK, SUN, WHITE
from ..panels import ribbon
from ..pictograms import FIG_H, FIG_W, body_overlay, figure


SIDE_WORD = {"l": "LEFT", "r": "RIGHT"}
SIDE_JA = {"l": "左", "r": "右"}
THROUGH = [
    # frame suffix, English before/after the side word, Japanese
    ("neck", ("via ", " side of neck"), "首の{}側を通して"),
    ("arm", ("under the ", " arm"), "{}腕の下を通して"),
    ("waist", ("via ", " side of waist"), "腰の{}側を通して"),
    ("leg", ("under the ", " leg"), "{}足の下を通して"),
]
BODY_NAMES = {
    ("l", "neck"): "03mission_leftneck.png", ("r", "neck"): "03mission_rightneck.png",
    ("l", "arm"): "03mission_underleftarm.png", ("r", "arm"): "03mission_underrightarm.png",
    ("l", "waist"): "03mission_leftwaist.png", ("r", "waist"): "03mission_rightwaist.png",
    ("l", "leg"): "03mission_underleftleg.png", ("r", "leg"): "03mission_underrightleg.png",
}

CAPTION_W, CAPTION_H = 284, 64


def mission_caption(parts, ja, align):
    """Caption under a pictogram; left captions hug their right edge (towards the
    picture above them), right ones their left edge."""

    def draw(c):
        x = CAPTION_W - 8 if align == "r" else 8
        c.runs(x, 22, parts, 25, anchor=align + "m", bold=0.05, maxw=CAPTION_W - 16)
        c.text(x, 49, ja, 19, INK, align + "m", bold=0.03, maxw=CAPTION_W - 16)
    return draw


def draw_mission_contents(c):
    w, h = c.w, c.h
    c.rect(0, 0, w, h, PAPER, 30)
    # reading order of the two pictures: 1 (start) then 2 (the way and the end)
    for i, x in enumerate((128 + 16, w - 128 - 16)):
        c.circle(x, 34, 15, CORAL)
        c.text(x, 34, str(i + 1), 20, WHITE, "mm", bold=0.08)
    icon_chevron(c, w / 2, 62, 30, CORAL)
    c.line([(22, 292), (w - 22, 292)], 2, PAPER_DARK)


def draw_mission_bottom(c):
    w = c.w
    c.text(w / 2, 30, "Pass the phone, keep the ball off the walls!", 22, INK, "mm", bold=0.04, maxw=w - 40)
    c.text(w / 2, 60, "ボールを壁に当てずにスマホを渡そう！", 19, INK, "mm", bold=0.03, maxw=w - 40)


def mission_sheets():
    m1 = [
        Frame("03mission_title.png", 360, 92, lambda c: ribbon(c, c.w, c.h, SUN, "MISSION", "ミッション")),
        Frame("03mission_bottom.png", 588, 100, draw_mission_bottom),
        Frame("03mission_contents.png", 588, 440, draw_mission_contents),
    ]
    for side in ("l", "r"):
        word = SIDE_WORD[side]
        m1.append(Frame("03mission_from%shand_txt.png" % side, CAPTION_W, CAPTION_H,
                        mission_caption([("from the ", INK), (word, CORAL), (" hand", INK)],
                                        SIDE_JA[side] + "手から", "r")))
        m1.append(Frame("03mission_to%shand_txt.png" % side, CAPTION_W, CAPTION_H,
                        mission_caption([("into the ", INK), (word, CORAL), (" hand", INK)],
                                        SIDE_JA[side] + "手へ", "l")))
        for suffix, (pre, post), ja in THROUGH:
            m1.append(Frame("03mission_through%s%s_txt.png" % (side, suffix), CAPTION_W, CAPTION_H,
                            mission_caption([(pre, INK), (word, CORAL), (post, INK)],
                                            ja.format(SIDE_JA[side]), "l")))
    m2 = [
        Frame("03mission_lefthand.png", FIG_W, FIG_H, lambda c: figure(c, "l")),
        Frame("03mission_righthand.png", FIG_W, FIG_H, lambda c: figure(c, "r")),
    ]
    for (side, part), name in sorted(BODY_NAMES.items(), key=lambda kv: kv[1]):
        m2.append(Frame(name, FIG_W, FIG_H, (lambda p, sd: lambda c: body_overlay(c, p, sd))(part, side)))
    return m1, m2
