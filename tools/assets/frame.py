"""One picture drawn by one painter, at any scale."""

from .canvas import Canvas


def supersampling(w, h):
    """Finer supersampling for small pictures, coarser for the big ones (time and memory)."""
    a = w * h
    if a <= 160000:
        return 4
    if a <= 450000:
        return 3
    return 2


class Frame:
    """One picture (a sheet frame or a separate file) drawn by draw(canvas)."""

    def __init__(self, name, w, h, draw, ss=None):
        self.name, self.w, self.h, self.draw = name, w, h, draw
        self.ss = ss or supersampling(w, h)

    def names(self):
        return [(self.name, self.w, self.h)]

    def render(self, s):
        c = Canvas(self.w, self.h, s, self.ss)
        self.draw(c)
        return {self.name: c.finish()}
