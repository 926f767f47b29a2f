"""Sheet packing: frames placed on a skyline with a gap between them."""

import math


PAD = 2


def skyline_pack(rects, width):
    """Bottom-left skyline packing; rects are (key, w, h) cells including padding."""
    sky = [(0, 0, width)]  # (x, y, w)
    pos = {}
    for key, w, h in rects:
        best = None
        for i in range(len(sky)):
            x = sky[i][0]
            if x + w > width:
                break
            y, j, covered = 0, i, 0
            while covered < w:
                y = max(y, sky[j][1])
                covered = sky[j][0] + sky[j][2] - x
                j += 1
            cand = (y + h, x, y)
            if best is None or cand < best:
                best = cand
        if best is None:
            return None
        _, x, y = best
        pos[key] = (x, y)
        new = []
        for sx, sy, sw in sky:
            if sx + sw <= x or sx >= x + w:
                new.append((sx, sy, sw))
                continue
            if sx < x:
                new.append((sx, sy, x - sx))
            if sx + sw > x + w:
                new.append((x + w, sy, sx + sw - (x + w)))
        new.append((x, y + h, w))
        new.sort()
        merged = []
        for seg in new:
            if merged and merged[-1][1] == seg[1] and merged[-1][0] + merged[-1][2] == seg[0]:
                merged[-1] = (merged[-1][0], seg[1], merged[-1][2] + seg[2])
            else:
                merged.append(seg)
        sky = merged
    return pos


MAX_SIDE = 2048  # at 1x; 4096 at 2x, which every phone's GPU takes


def pack(sizes, s=1):
    """Place frames (name, w, h) with PAD pixels between them; returns positions
    and atlas size, or None when they do not fit in an atlas of MAX_SIDE * s."""
    cells = sorted(((n, w + PAD, h + PAD) for n, w, h in sizes), key=lambda t: (-t[2], -t[1], t[0]))
    area = sum(w * h for _n, w, h in cells)
    widest = max(w for _n, w, _h in cells)
    best = None
    cand = sorted(set([widest] + [int(widest + (math.sqrt(area) * f - widest) * 1.0)
                                   for f in (0.8, 1.0, 1.2, 1.5, 2.0)] +
                      [2 ** k for k in range(6, 13)]))
    for width in cand:
        if width < widest:
            continue
        pos = skyline_pack(cells, width)
        if pos is None:
            continue
        W = max(pos[n][0] + w - PAD for n, w, _h in cells)
        H = max(pos[n][1] + h - PAD for n, _w, h in cells)
        if max(W, H) > MAX_SIDE * s:
            continue
        score = (W * H * (1.0 + 0.04 * max(W, H) / min(W, H)), W)
        if best is None or score < best[0]:
            best = (score, pos, W, H)
    if best is None:
        return None
    _, pos, W, H = best
    return pos, W, H
