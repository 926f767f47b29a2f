"""The game's colours, in one place: the painters draw with them, and the
C++ side gets them as a generated header (palette_header.py), so a colour is
changed here and nowhere else.

ROLES names each colour by what it is for.  The module-level names below are
the painters' short names for the same values.
"""


def hexc(h, a=255):
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


ROLES = [
    # role, RGBA, what it is for
    ("paper", hexc("F6EBD9"), "backgrounds"),
    ("floor", hexc("FFF8EE"), "the play area's floor, cards and panels"),
    ("ink", (48, 75, 82, 255), "text (the labels' colour), the walls of the play area, outlines"),
    ("deep ink", (33, 52, 57, 255), "table and panel text, the typed team name"),
    ("placeholder ink", (53, 72, 77, 255), "the team-name box's placeholder text"),
    ("coral", hexc("FF6F59"), "primary buttons, the burst"),
    ("sun", hexc("FFC94A"), "stars, highlights, the \"go\" of the count-down"),
    ("leaf", hexc("3CC47C"), "success: completed, accomplished"),
    ("berry", hexc("E8446A"), "failure: failed, time over"),
    ("ball blue", hexc("3D8BFF"), "the blue ball and its aura"),
    ("ball green", hexc("3CC47C"), "the green ball and its aura"),
    ("ball pink", hexc("FF6FA8"), "the pink ball and its aura"),
    ("ball yellow", hexc("FFD23F"), "the yellow ball and its aura"),
    ("white", (255, 255, 255, 255), "text on coloured faces, highlights"),
    ("dimming", (0, 0, 0, 153), "the shade behind dialogs"),
    ("clear", (0, 0, 0, 0), "layers that only hold other nodes"),
]
ROLE = {name: rgba for name, rgba, _use in ROLES}

PAPER = ROLE["paper"]
FLOOR = ROLE["floor"]
INK = ROLE["ink"]
DEEP = ROLE["deep ink"]
CORAL = ROLE["coral"]
SUN = ROLE["sun"]
LEAF = ROLE["leaf"]
BERRY = ROLE["berry"]
BLUE = ROLE["ball blue"]
GREEN = ROLE["ball green"]
PINK = ROLE["ball pink"]
YELLOW = ROLE["ball yellow"]
WHITE = ROLE["white"]
BALLS = {"b": BLUE, "g": GREEN, "p": PINK, "y": YELLOW}
BALL_ORDER = ["b", "g", "p", "y"]


def mix(c1, c2, t):
    """Linear blend from c1 (t=0) to c2 (t=1); alpha of c1 kept."""
    return tuple(int(round(c1[i] + (c2[i] - c1[i]) * t)) for i in range(3)) + (c1[3],)


def darker(c, f):
    return tuple(int(round(v * (1.0 - f))) for v in c[:3]) + (c[3],)


def lighter(c, f):
    return mix(c, WHITE, f)


def alpha(c, a):
    return c[:3] + (int(round(a * 255)),)


INK_SOFT = mix(INK, FLOOR, 0.55)      # secondary text, thin rules
PAPER_DARK = darker(PAPER, 0.08)      # dots and stripes on paper
LINE_LIGHT = mix(INK, WHITE, 0.45)    # highlight on the inner edge of walls
