"""Command line of the generator: draws everything into one output folder.

    /usr/bin/python3 -m assets --out build/assets     (with tools/ on PYTHONPATH)
    /usr/bin/python3 tools/make_assets.py --out build/assets
"""

import argparse
import os
import shutil
import sys
import tempfile
import time
from multiprocessing import Pool

from . import catalogue, typeface
from .app_icons import write_desktop_icons, write_icons
from .build import check_doubled, run_job
from .file_catalogue import write_catalogue
from .font_install import install_font
from .palette_header import write_header
from .sounds import SOUNDS, loudness_table, sound_job


def main():
    repo = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap = argparse.ArgumentParser(description="Draw Tindrakel's pictures, sheets and sounds.")
    ap.add_argument("--out", default=os.path.join(repo, "assets"), help="output folder (default: assets/)")
    ap.add_argument("--palette-header", metavar="PATH",
                    help="also write the palette as a C++ header to PATH")
    ap.add_argument("--desktop-icons", nargs=2, metavar=("DIR", "NAME"),
                    help="also write the icon at the desktop's menu sizes into DIR as an icon theme's tree")
    ap.add_argument("--jobs", type=int, default=0, help="worker processes (default: one per core)")
    args = ap.parse_args()
    start = time.time()
    if shutil.which("oggenc") is None:
        sys.exit("make_assets: oggenc (vorbis-tools) is needed")
    out = os.path.abspath(args.out)
    for sub in ("res", "res2x", "sounds", "fonts", "icons"):
        shutil.rmtree(os.path.join(out, sub), ignore_errors=True)
        os.makedirs(os.path.join(out, sub))
    # The game's font comes first: the pictures' Japanese lines are drawn with it.
    typeface.find_sources()
    install_font(out)
    font = os.path.join(out, "fonts", typeface.FONT_NAME)
    catalogue.load(font)

    jobs = []
    for s in (2, 1):
        for name in catalogue.PICTURE_BY_NAME:
            jobs.append(("pic", name, s, out))
        for sheet in catalogue.SHEETS:
            jobs.append(("sheet", sheet, s, out))

    def cost(j):
        if j[0] == "pic":
            p = catalogue.PICTURE_BY_NAME[j[1]]
            return p.w * p.h * j[2] * j[2] * p.ss * p.ss / 4
        return sum(w * h for it in catalogue.SHEETS[j[1]] for _n, w, h in it.names()) * j[2] * j[2] * 4

    jobs.sort(key=cost, reverse=True)
    nproc = args.jobs or os.cpu_count() or 1
    with tempfile.TemporaryDirectory() as tmp:
        with Pool(processes=max(1, min(nproc, 8)), initializer=catalogue.load, initargs=(font,)) as pool:
            snd = pool.map_async(sound_job, [(n, out, tmp) for n in SOUNDS])
            results = pool.map(run_job, jobs, chunksize=1)
            measured = snd.get()
    write_icons(out)
    if args.palette_header:
        write_header(args.palette_header)
    if args.desktop_icons:
        write_desktop_icons(*args.desktop_icons)

    nframes = check_doubled(results)
    nfiles = write_catalogue(out)
    for line in loudness_table(measured):
        print("make_assets: " + line)
    print("make_assets: %d sheets (%d frames), %d pictures, %d sounds, the font and the app icons in %s, "
          "%d files in its catalogue (%.1f s)"
          % (len(catalogue.SHEETS), nframes, len(catalogue.PICTURE_BY_NAME), len(SOUNDS), out, nfiles,
             time.time() - start))

