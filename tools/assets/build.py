"""Jobs of the run: one sheet (its frames drawn, packed into one PNG atlas
with its property list) or one separate picture, at one scale."""

import os
import sys

from PIL import Image

from . import catalogue
from .packer import pack
from .plist import plist_bytes


def save_png(img, path):
    img.save(path, format="PNG", compress_level=6)


def build_sheet(job):
    sheet, s, outdir = job
    items = catalogue.SHEETS[sheet]
    rendered = {}
    trims = {}
    for it in items:
        # Room a picture declares transparent under it is not stored: the
        # sheet keeps its full size, so the layout is the same, and says
        # where its pixels are (what a focus ring goes round).
        cut = getattr(it, "below", 0) * s
        for name, img in it.render(s).items():
            if name in rendered:
                raise SystemExit("make_assets: frame %s twice in %s" % (name, sheet))
            if cut:
                trims[name] = (img.size[1], cut)
                img = img.crop((0, 0, img.size[0], img.size[1] - cut))
            rendered[name] = img
    sizes = [(n, im.size[0], im.size[1]) for n, im in sorted(rendered.items())]
    packed = pack(sizes, s)
    if packed is None:
        raise SystemExit("make_assets: the frames of %s do not fit in one atlas" % sheet)
    pos, W, H = packed
    atlas = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    frames = {}
    for n, w, h in sizes:
        x, y = pos[n]
        atlas.paste(rendered[n], (x, y))
        frames[n] = (x, y, w, h)
    folder = os.path.join(outdir, "res" if s == 1 else "res2x")
    save_png(atlas, os.path.join(folder, sheet + ".png"))
    with open(os.path.join(folder, sheet + ".plist"), "wb") as f:
        f.write(plist_bytes(sheet, frames, W, H, trims))
    return (sheet, s, W, H, {n: (w, h) for n, w, h in sizes})


def build_picture(job):
    name, s, outdir = job
    fr = catalogue.PICTURE_BY_NAME[name]
    img = fr.render(s)[name]
    folder = os.path.join(outdir, "res" if s == 1 else "res2x")
    save_png(img, os.path.join(folder, name))
    return (name, s, img.size[0], img.size[1], None)


def run_job(job):
    kind = job[0]
    return build_sheet(job[1:]) if kind == "sheet" else build_picture(job[1:])


def check_doubled(results):
    """Both sizes must match exactly: every 2x picture and frame is twice its 1x twin."""
    sizes = {}
    for name, s, W, H, frames in results:
        sizes[(name, s)] = (W, H, frames)
    for (name, s), (W, H, frames) in sizes.items():
        if s != 1:
            continue
        W2, H2, frames2 = sizes[(name, 2)]
        if frames is None and (W2, H2) != (2 * W, 2 * H):
            sys.exit("make_assets: %s is not doubled at 2x" % name)
        if frames is not None:
            for fn, (w, h) in frames.items():
                if frames2[fn] != (2 * w, 2 * h):
                    sys.exit("make_assets: frame %s of %s is not doubled at 2x" % (fn, name))
    return sum(len(f) for (n, s), (_w, _h, f) in sizes.items() if s == 1 and f)
