"""Checks the type of every picture: renders each one that holds text at 1x
and prints its smallest text height as seen on a 720x1280 phone (the 1x
pictures shown 720/640 times their size), and its smallest Japanese line.

    PYTHONPATH=tools /usr/bin/python3 -m assets.check_text [--all]

A text's height is the height of its glyphs' ink, in screen pixels.  It
exits 1 when a Japanese line is under MIN_JAPANESE_PX or a text runs over
the edge of its picture; --all lists every line, not only each picture's
smallest.
"""

import argparse
import sys

from . import catalogue
from .text import TextDrawing
from .typeface import is_japanese


SCREEN_SCALE = 720 / 640   # a 1x picture on a 720-wide phone
MIN_JAPANESE_PX = 16.0


class Recorder:
    """Collects the lines of text placed while one picture is drawn."""

    def __init__(self):
        self.lines = []
        self.place = TextDrawing.place_line

    def __enter__(self):
        recorder = self

        def place_line(canvas, *args, **kwargs):
            line = recorder.place(canvas, *args, **kwargs)
            recorder.lines.append((canvas, line))
            return line

        TextDrawing.place_line = place_line
        return self

    def __exit__(self, *exc):
        TextDrawing.place_line = self.place


def measure(canvas, line):
    """(height in screen px, cut at the picture's edge) of one placed line."""
    x0, y0, x1, y1 = line.ink_box(line.stroke)
    px_per_screen_px = canvas.ss / SCREEN_SCALE  # canvas pixels per screen pixel at 1x
    ox0, oy0, ox1, oy1 = line.ink_box(line.stroke + line.outline)
    W, H = canvas.img.size
    cut = ox0 < 0 or oy0 < 0 or ox1 > W or oy1 > H
    return (y1 - y0) / px_per_screen_px, cut


def pictures_with_text():
    """(name, [(text, height px, cut)]) for every item of every sheet and every picture."""
    items = [it for sheet in catalogue.SHEETS.values() for it in sheet] + list(catalogue.PICTURE_BY_NAME.values())
    for it in items:
        with Recorder() as rec:
            it.render(1)
        if rec.lines:
            seen = {}
            for canvas, line in rec.lines:
                h, cut = measure(canvas, line)
                key = line.s
                old = seen.get(key)
                seen[key] = (min(h, old[0]), cut or old[1]) if old else (h, cut)
            yield it.names()[0][0], [(s, h, cut) for s, (h, cut) in seen.items()]


def main():
    ap = argparse.ArgumentParser(description="Smallest text height of every picture, at 720x1280.")
    ap.add_argument("--all", action="store_true", help="list every line of text")
    args = ap.parse_args()
    catalogue.load()
    faults = 0
    print("%-40s %8s  %-30s %8s  %s" % ("picture", "smallest", "text", "Japanese", "text"))
    for name, lines in sorted(pictures_with_text()):
        low = min(lines, key=lambda t: t[1])
        ja = [t for t in lines if is_japanese(t[0])]
        low_ja = min(ja, key=lambda t: t[1]) if ja else None
        flag = ""
        if low_ja and low_ja[1] < MIN_JAPANESE_PX:
            flag += "  JAPANESE BELOW %g PX" % MIN_JAPANESE_PX
        cut = [t[0] for t in lines if t[2]]
        if cut:
            flag += "  CUT AT THE EDGE: " + ", ".join(repr(s) for s in cut)
        faults += 1 if flag else 0
        print("%-40s %6.1fpx  %-30.30s %8s  %-.30s%s" % (
            name, low[1], low[0], "%6.1fpx" % low_ja[1] if low_ja else "-", low_ja[0] if low_ja else "", flag))
        if args.all:
            for s, h, c in sorted(lines, key=lambda t: t[1]):
                print("    %6.1fpx  %s%s" % (h, s, "  (cut)" if c else ""))
    print("check_text: %d pictures with a fault" % faults)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
