"""The game's colours as RGBA tuples, and the blends the painters derive from them."""

def hexc(h, a=255):
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


PAPER = hexc("F6EBD9")
FLOOR = hexc("FFF8EE")
INK = (48, 75, 82, 255)
DEEP = (33, 52, 57, 255)
CORAL = hexc("FF6F59")
SUN = hexc("FFC94A")
LEAF = hexc("3CC47C")
BERRY = hexc("E8446A")
BLUE = hexc("3D8BFF")
GREEN = hexc("3CC47C")
PINK = hexc("FF6FA8")
YELLOW = hexc("FFD23F")
WHITE = (255, 255, 255, 255)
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
