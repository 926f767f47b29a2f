"""Type in the pictures: lines of text on a canvas, and line breaking for
English and Japanese paragraphs."""

from .typeface import CAP, Face, fit_size, is_japanese, text_width


class PlacedLine:
    """One line of text laid out on the supersampled canvas: its font, its
    baseline origin in canvas pixels, and its thickening and outline strokes
    in pixels."""

    def __init__(self, s, f, X, Y, stroke, outline):
        self.s, self.f, self.X, self.Y, self.stroke, self.outline = s, f, X, Y, stroke, outline

    def ink_box(self, stroke):
        """The box the glyphs cover, with the given stroke, in canvas pixels."""
        x0, y0, x1, y1 = self.f.getbbox(self.s, anchor="ls", stroke_width=stroke)
        return (self.X + x0, self.Y + y0, self.X + x1, self.Y + y1)

    def mask_drawer(self, stroke):
        def d(dr, ox, oy):
            dr.text((self.X - ox, self.Y - oy), self.s, font=self.f, fill=255, anchor="ls",
                    stroke_width=stroke, stroke_fill=255)
        return d


class TextDrawing:
    """Text methods of the canvas; they place glyphs through its transform
    (pt, unit_scale) and paint them through its coverage masks (_paint)."""

    def place_line(self, x, y, s, size, anchor, bold, ow, like=None):
        face = Face(s, bold, like)
        sc = self.unit_scale()
        f = face.font(size, sc * self.k)
        adv = f.getlength(s) / (sc * self.k)  # in local design units
        ha, va = anchor[0], anchor[1]
        lx = {"l": x, "m": x - adv / 2, "r": x - adv}[ha]
        base = {"t": y + CAP * size, "m": y + CAP * size / 2, "b": y}[va]
        if self.t[-1][0] < 0:  # never mirror letters: place the line by its mirrored centre
            cxp = self.pt(lx + adv / 2, base)
            X = cxp[0] - f.getlength(s) / 2
            Y = cxp[1]
        else:
            X, Y = self.pt(lx, base)
        stroke = int(round(face.stroke * size * sc * self.k))
        outline = int(round(ow * sc * self.k)) if ow else 0
        return PlacedLine(s, f, X, Y, stroke, outline)

    def text(self, x, y, s, size, fill, anchor="mm", bold=0.035, outline=None, ow=0.0, maxw=None, like=None):
        """Draw one line of text.

        anchor: horizontal l/m/r and vertical t (cap top), m (cap middle),
        b (baseline).  bold is the weight: it picks Lato's weight for Latin
        lines and thickens Maruberi's strokes for Japanese ones (typeface.py);
        like, a text whose script picks the face instead of s.  outline/ow
        draw a contour of ow units around the letters.  With maxw the size
        shrinks until the line fits.  Returns the size used.
        """
        if not s:
            return size
        if maxw is not None:
            size = fit_size(s, size, maxw, bold, ow, like)
        line = self.place_line(x, y, s, size, anchor, bold, ow, like)
        if outline is not None and ow > 0:
            stroke = line.stroke + line.outline
            self._paint(line.ink_box(stroke), line.mask_drawer(stroke), outline)
        self._paint(line.ink_box(line.stroke), line.mask_drawer(line.stroke), fill)
        return size

    def runs(self, x, y, parts, size, anchor="mm", bold=0.035, maxw=None, outline=None, ow=0.0):
        """One line made of differently coloured parts [(text, colour), ...]."""
        texts = [p[0] for p in parts]
        if maxw is not None:
            while size > 6 and run_offsets(texts, size, bold)[1] + 2 * ow > maxw:
                size -= 0.5
        offsets, total = run_offsets(texts, size, bold)
        lx = {"l": x, "m": x - total / 2, "r": x - total}[anchor[0]]
        for (s, col), off in zip(parts, offsets):
            self.text(lx + off, y, s, size, col, anchor="l" + anchor[1], bold=bold, outline=outline, ow=ow)
        return size

    def paragraph(self, x, y, s, size, maxw, fill, lh=1.45, align="l", bold=0.02):
        """Wrapped text whose first cap top is at y; returns the y below the last line."""
        lines = wrap(s, size, maxw, bold)
        for i, line in enumerate(lines):
            ly = y + i * size * lh
            ax = {"l": x, "m": x + maxw / 2, "r": x + maxw}[align]
            self.text(ax, ly, line, size, fill, anchor=align + "t", bold=bold, like=s)
        return y + len(lines) * size * lh


def run_offsets(texts, size, bold):
    """Where each part of a line starts, and the line's width.  Parts of one
    face are kerned against each other as if they were one text."""
    if len({Face(t, bold).key for t in texts}) == 1:
        ends = [text_width("".join(texts[:i + 1]), size, bold) for i in range(len(texts))]
        return [e - text_width(t, size, bold) for e, t in zip(ends, texts)], ends[-1]
    offsets, x = [], 0.0
    for t in texts:
        offsets.append(x)
        x += text_width(t, size, bold)
    return offsets, x


# Japanese line-breaking rules: no line starts with closing punctuation, a
# prolonged-sound mark or a small kana, and none ends with an opening bracket.
NO_LINE_START = set("、。，．,.!?！？」』）)ーぁぃぅぇぉっゃゅょァィゥェォッャュョ…〜")
NO_LINE_END = set("「『（(")


def char_class(ch):
    """Which run a character joins: lines break only between runs, so a
    katakana word, a kanji compound, a hiragana ending with its particles
    or a Latin word is never split."""
    o = ord(ch)
    if ch == " ":
        return "space"
    if o < 0x2000:
        return "latin"
    if 0x30A1 <= o <= 0x30FC:
        return "katakana"
    if 0x4E00 <= o <= 0x9FFF or ch == "々":
        return "kanji"
    if 0x3041 <= o <= 0x309F:
        return "hiragana"
    return None  # signs: a unit each


def tokens(s):
    """Split text into wrap units: Latin words with their trailing spaces,
    runs of katakana, kanji or hiragana, and single signs; a unit that
    may not start a line is joined to the one before it, an opening bracket
    to the one after it."""
    units = []
    for ch in s:
        cls = char_class(ch)
        if units and cls is not None and units[-1][1] == cls and not units[-1][0].endswith(" "):
            units[-1][0] += ch
        elif units and cls == "space" and units[-1][1] == "latin":
            units[-1][0] += ch  # a Latin word keeps its trailing spaces
        else:
            units.append([ch, cls])
    out = []
    glue_next = False
    for text, _cls in units:
        if out and (glue_next or text[0] in NO_LINE_START):
            out[-1] += text
        else:
            out.append(text)
        glue_next = text[-1] in NO_LINE_END
    return out


SHORTEST_LAST_LINE = 3  # characters: a Latin last line shorter than this takes a word from the line above
# characters: a Japanese last line this short, as "です。", is a widow
# whenever the lines can balance
JA_WIDOW = 3
PHRASE_END = set("、。！？!?,.")
CLOSING_BRACKETS = set("」』）)")
PARTICLES = set("はがをにでとのへもて")  # a word often ends on one of these before the next begins

# What a Japanese line costs: each line LINE_COST, each line's unused
# width its squared fraction of the box times SLACK_COST, and each break by
# where it falls.  A line may end well short of the box to break at a good
# place, and a paragraph takes one more line rather than split a word.
LINE_COST = 50
SLACK_COST = 100
WIDOW_COST = 50  # a last line of JA_WIDOW characters or fewer: worse than a joined phrase, not a split word
WORD_SPLIT_COST = 60  # between a kanji and its kana ending (遊|ぶ), or inside a compound (受け|渡し)
WORD_JOIN_COST = 30  # between words that read as one phrase (のない|安全, 一切|の)


def hiragana(ch):
    return 0x3041 <= ord(ch) <= 0x309F


def good_break_before(prev, unit):
    """Whether a line may well end between two units: after a comma, a full
    stop, a space or a closing bracket, before an opening bracket, or after
    a particle where the next word (kanji, katakana or Latin) begins."""
    return (prev[-1] in PHRASE_END or prev[-1] == " " or prev[-1] in CLOSING_BRACKETS
            or unit[0] in NO_LINE_END or (prev[-1] in PARTICLES and not hiragana(unit[0])))


def break_cost(units, i):
    """The cost of a break before units[i]."""
    prev, unit = units[i - 1], units[i]
    if good_break_before(prev, unit):
        return 0
    if hiragana(unit[0]) and not hiragana(prev[-1]):
        return WORD_SPLIT_COST
    if len(prev) == 1 and hiragana(prev) and i >= 2 and char_class(units[i - 2][-1]) == "kanji" \
            and char_class(unit[0]) == "kanji":
        return WORD_SPLIT_COST
    return WORD_JOIN_COST


def shown_length(units):
    return len("".join(units).strip())


def wrap_greedy(units, maxw, width):
    """Latin paragraphs: each line takes as many words as fit."""
    rows = [[]]
    for tok in units:
        if rows[-1] and width(rows[-1] + [tok]) > maxw:
            rows.append([])
        rows[-1].append(tok)
    while (len(rows) > 1 and len(rows[-2]) > 1 and shown_length(rows[-1]) < SHORTEST_LAST_LINE
           and width(rows[-2][-1:] + rows[-1]) <= maxw):
        rows[-1].insert(0, rows[-2].pop())
    return rows


def wrap_balanced(units, maxw, width):
    """Japanese paragraphs: the lines chosen together, the set that costs
    least by the costs above."""
    n = len(units)
    best = [None] * (n + 1)  # (cost, start of the last line) of units[:i]
    best[0] = (0.0, 0)
    for start in range(n):
        if best[start] is None:
            continue
        cost = best[start][0] + LINE_COST
        for end in range(start + 1, n + 1):
            row = units[start:end]
            w = width(row)
            if w > maxw and end > start + 1:
                break
            if end < n:
                step = SLACK_COST * ((maxw - w) / maxw) ** 2 + break_cost(units, end)
            else:
                step = WIDOW_COST if start > 0 and shown_length(row) <= JA_WIDOW else 0
            if best[end] is None or cost + step < best[end][0]:
                best[end] = (cost + step, start)
    rows, end = [], n
    while end > 0:
        start = best[end][1]
        rows.insert(0, units[start:end])
        end = start
    return rows


def wrap(s, size, maxw, bold=0.02):
    """Line breaking for English and Japanese by the rules above, measured
    in the face the paragraph is drawn with: greedy for Latin text, balanced
    for Japanese.  A unit wider than the box alone is broken between its
    characters."""
    def width(units):
        return text_width("".join(units).strip(), size, bold, like=s)

    lines = []
    for para in s.split("\n"):
        units = []
        for tok in tokens(para):
            units.extend(tok if width([tok]) > maxw else [tok])
        if not units:
            lines.append("")
            continue
        rows = wrap_balanced(units, maxw, width) if is_japanese(s) else wrap_greedy(units, maxw, width)
        lines.extend("".join(r).strip() for r in rows)
    return lines


def para_height(s, size, maxw, lh=1.45, bold=0.02):
    return len(wrap(s, size, maxw, bold)) * size * lh
