"""Type in the pictures: lines of text on a canvas, and line breaking for
English and Japanese paragraphs."""

from .typeface import CAP, fit_size, font, text_width


class TextDrawing:
    """Text methods of the canvas; they place glyphs through its transform
    (pt, unit_scale) and paint them through its coverage masks (_paint)."""

    def text(self, x, y, s, size, fill, anchor="mm", bold=0.035, outline=None, ow=0.0, maxw=None):
        """Draw one line of text.

        anchor: horizontal l/m/r and vertical t (cap top), m (cap middle),
        b (baseline).  bold thickens the strokes (fraction of the size);
        outline/ow draw a contour of ow units around the letters.  With maxw
        the size shrinks until the line fits.  Returns the size used.
        """
        if not s:
            return size
        if maxw is not None:
            size = fit_size(s, size, maxw, bold + (ow / size if ow else 0))
        sc = self.unit_scale()
        px = size * sc * self.k
        f = font(px)
        adv = f.getlength(s) / (sc * self.k)  # in local design units
        ha, va = anchor[0], anchor[1]
        lx = {"l": x, "m": x - adv / 2, "r": x - adv}[ha]
        base = {"t": y + CAP * size, "m": y + CAP * size / 2, "b": y}[va]
        ax = self.t[-1][0]
        if ax < 0:  # never mirror letters: place the line by its mirrored centre
            cxp = self.pt(lx + adv / 2, base)
            X = cxp[0] - f.getlength(s) / 2
            Y = cxp[1]
        else:
            X, Y = self.pt(lx, base)
        swb = int(round(bold * px))
        pad = int(px * 0.5 + (ow * sc * self.k if ow else 0) + swb + 4)
        box = (X - pad, Y - px * 1.1 - pad, X + f.getlength(s) + pad, Y + px * 0.3 + pad)

        def layer(stroke):
            def d(dr, ox, oy):
                dr.text((X - ox, Y - oy), s, font=f, fill=255, anchor="ls",
                        stroke_width=stroke, stroke_fill=255)
            return d

        if outline is not None and ow > 0:
            self._paint(box, layer(swb + int(round(ow * sc * self.k))), outline)
        self._paint(box, layer(swb), fill)
        return size

    def runs(self, x, y, parts, size, anchor="mm", bold=0.035, maxw=None, outline=None, ow=0.0):
        """One line made of differently coloured parts [(text, colour), ...]."""
        whole = "".join(p[0] for p in parts)
        if maxw is not None:
            size = fit_size(whole, size, maxw, bold)
        total = text_width(whole, size)
        lx = {"l": x, "m": x - total / 2, "r": x - total}[anchor[0]]
        for s, col in parts:
            self.text(lx, y, s, size, col, anchor="l" + anchor[1], bold=bold, outline=outline, ow=ow)
            lx += text_width(s, size)
        return size

    def paragraph(self, x, y, s, size, maxw, fill, lh=1.45, align="l", bold=0.02):
        """Wrapped text whose first cap top is at y; returns the y below the last line."""
        lines = wrap(s, size, maxw)
        for i, line in enumerate(lines):
            ly = y + i * size * lh
            ax = {"l": x, "m": x + maxw / 2, "r": x + maxw}[align]
            self.text(ax, ly, line, size, fill, anchor=align + "t", bold=bold)
        return y + len(lines) * size * lh


NO_LINE_START = set("、。，．,.!?！？」』）)ーぁぃぅぇぉっゃゅょァィゥェォッャュョ…〜")
NO_LINE_END = set("「『（(")


def tokens(s):
    """Split text into wrap units: ASCII words (with their trailing space) or single CJK characters."""
    out = []
    i = 0
    while i < len(s):
        ch = s[i]
        if ord(ch) < 0x2000 and ch != " ":
            j = i
            while j < len(s) and ord(s[j]) < 0x2000 and s[j] != " ":
                j += 1
            while j < len(s) and s[j] == " ":
                j += 1
            out.append(s[i:j])
            i = j
        elif ch == " ":
            out.append(ch)
            i += 1
        else:
            out.append(ch)
            i += 1
    return out


def wrap(s, size, maxw):
    """Greedy line breaking for English and Japanese (with simple kinsoku)."""
    lines = []
    for para in s.split("\n"):
        cur = ""
        for tok in tokens(para):
            trial = cur + tok
            if cur and text_width(trial.rstrip(), size) > maxw:
                if tok[0] in NO_LINE_START and len(cur) > 1 and ord(cur[-1]) >= 0x2000:
                    # pull the last character down with the forbidden one
                    lines.append(cur[:-1].rstrip())
                    cur = cur[-1] + tok
                elif cur[-1] in NO_LINE_END:
                    lines.append(cur[:-1].rstrip())
                    cur = cur[-1] + tok
                else:
                    lines.append(cur.rstrip())
                    cur = tok.lstrip()
            else:
                cur = trial
        lines.append(cur.rstrip())
    return lines


def para_height(s, size, maxw, lh=1.45):
    return len(wrap(s, size, maxw)) * size * lh
