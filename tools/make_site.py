#!/usr/bin/python3
"""Lays out the web site of Tindrakel: static files only, for any static host.

    make_site.py --page web/page --program build-web/web --assets build-web/assets \\
                 --first-screen web/first_screen.txt --out build-web/site

The site holds the page (web/page/), the program (tindrakel.js, .wasm), the
pictures of both sets (re-encoded with a palette by pngquant where that
keeps them as they look: a third of the bytes), the sounds, the font
compressed with gzip (the page unpacks it: it travels compressed from any
host), the icons, and files.json, which lists what the page fetches:

    {"version": ..., "shell": [...], "program": [...], "common": [...],
     "font": {...},
     "pictures": {"1": {"first": [...], "rest": [...]}, "2": {...}}}

Each entry is {"path", "bytes"} ("unpack": the font's path once unpacked).
"common" holds the sounds and the first font: the game's font cut to the
characters of the game's own texts (--text-sources: every character of
those source files, with Latin-1), a few dozen kilobytes. "font" is the
whole font, which the page puts in place of the first one in the
background: team names may hold any character. "first" are the pictures of
web/first_screen.txt, fetched before the game starts; "rest" follow, in the
order the program gives. The service worker (sw.js) gets the version and
the shell written into it.

Files that compress get a .gz twin beside them, which tools/web_serve.py
sends to browsers that accept gzip, as a static host's own compression would.
"""

import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

from fontTools import subset as font_subset

FONT = "rounded-x-mplus-1m-medium.ttf"
PAGE_FILES = ["index.html", "style.css", "host.js", "persistence.js", "manifest.webmanifest"]
PROGRAM_SCRIPT = "tindrakel.js"
PROGRAM_WASM = "tindrakel.wasm"
COMPRESSIBLE = (".html", ".css", ".js", ".json", ".wasm", ".webmanifest", ".plist", ".txt")


def gzip_bytes(data):
    # mtime 0: the same input gives the same bytes.
    return gzip.compress(data, compresslevel=9, mtime=0)


def copy(src, dst):
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copyfile(src, dst)


def entry(out, path, **extra):
    item = {"path": path, "bytes": os.path.getsize(os.path.join(out, path))}
    item.update(extra)
    return item


def text_characters(folders):
    """Every character of the C++ sources under the folders, with Latin-1."""
    characters = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
    for folder in folders:
        for root, _dirs, files in os.walk(folder):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    with open(os.path.join(root, name), encoding="utf-8") as f:
                        characters |= set(f.read())
    return {c for c in characters if c.isprintable() or c == " "}


def subset_font(src, characters):
    options = font_subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = font_subset.load_font(src, options)
    subsetter = font_subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in characters])
    subsetter.subset(font)
    path = src + ".first"
    font_subset.save_font(font, path, options)
    with open(path, "rb") as f:
        data = f.read()
    os.remove(path)
    return data


def shrink_png(path):
    """Re-encodes the picture with a palette where that keeps its look
    (pngquant's quality floor; otherwise the picture stays as it is)."""
    packed = path + ".packed"
    done = subprocess.run(["pngquant", "--quality=80-100", "--nofs", "--speed", "3", "--strip",
                           "--output", packed, "--force", path], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0
    if done and os.path.getsize(packed) < os.path.getsize(path):
        os.replace(packed, path)
    elif os.path.exists(packed):
        os.remove(packed)


def read_first_screen(path):
    with open(path, encoding="utf-8") as f:
        names = [line.strip() for line in f if line.strip() and not line.lstrip().startswith("#")]
    return set(names)


def main():
    ap = argparse.ArgumentParser(description="Lay out the web site.")
    ap.add_argument("--page", required=True)
    ap.add_argument("--program", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--first-screen", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--text-sources", nargs="+", required=True,
                    help="folders whose C++ sources hold every text the game shows")
    args = ap.parse_args()
    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)

    for name in PAGE_FILES:
        copy(os.path.join(args.page, name), os.path.join(out, name))
    for name in (PROGRAM_SCRIPT, PROGRAM_WASM):
        copy(os.path.join(args.program, name), os.path.join(out, name))
    icons = sorted(os.listdir(os.path.join(args.assets, "icons")))
    for name in icons:
        copy(os.path.join(args.assets, "icons", name), os.path.join(out, "icons", name))

    first = read_first_screen(args.first_screen)
    pictures = {}
    for ratio, folder in (("1", "res"), ("2", "res2x")):
        names = sorted(os.listdir(os.path.join(args.assets, folder)))
        missing = first - set(names)
        if missing:
            sys.exit("make_site: %s names pictures that %s lacks: %s"
                     % (args.first_screen, folder, ", ".join(sorted(missing))))
        parts = {"first": [], "rest": []}
        for name in names:
            path = "assets/%s/%s" % (folder, name)
            copy(os.path.join(args.assets, folder, name), os.path.join(out, path))
            if name.endswith(".png"):
                shrink_png(os.path.join(out, path))
            parts["first" if name in first else "rest"].append(entry(out, path))
        pictures[ratio] = parts

    common = []
    font_src = os.path.join(args.assets, "fonts", FONT)
    os.makedirs(os.path.join(out, "assets", "fonts"))
    first_font_path = "assets/fonts/first-%s.gz" % FONT
    with open(os.path.join(out, first_font_path), "wb") as f:
        f.write(gzip_bytes(subset_font(font_src, text_characters(args.text_sources))))
    common.append(entry(out, first_font_path, unpack="assets/fonts/%s" % FONT))
    font_path = "assets/fonts/%s.gz" % FONT
    with open(font_src, "rb") as f:
        packed = gzip_bytes(f.read())
    with open(os.path.join(out, font_path), "wb") as f:
        f.write(packed)
    whole_font = entry(out, font_path, unpack="assets/fonts/%s" % FONT)
    for name in os.listdir(os.path.join(args.assets, "fonts")):
        if name.startswith("LICENSE"):
            copy(os.path.join(args.assets, "fonts", name), os.path.join(out, "assets", "fonts", name))
    for name in sorted(os.listdir(os.path.join(args.assets, "sounds"))):
        path = "assets/sounds/%s" % name
        copy(os.path.join(args.assets, "sounds", name), os.path.join(out, path))
        common.append(entry(out, path))

    shell = ["./", "index.html", "style.css", "host.js", "persistence.js", "manifest.webmanifest",
             "files.json", PROGRAM_SCRIPT] + ["icons/%s" % name for name in icons]
    digest = hashlib.sha256()
    for root, _dirs, files in sorted(os.walk(out)):
        for name in sorted(files):
            with open(os.path.join(root, name), "rb") as f:
                digest.update(name.encode() + f.read())
    version = digest.hexdigest()[:16]
    listing = {
        "version": version,
        "shell": shell,
        "program": [entry(out, PROGRAM_WASM)],
        "common": common,
        "font": whole_font,
        "pictures": pictures,
    }
    with open(os.path.join(out, "files.json"), "w", encoding="utf-8") as f:
        json.dump(listing, f, indent=1, sort_keys=True)

    with open(os.path.join(args.page, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("'@VERSION@'", json.dumps(version)).replace("['@SHELL@']", json.dumps(shell))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)

    twins = 0
    for root, _dirs, files in os.walk(out):
        for name in files:
            if not name.endswith(COMPRESSIBLE):
                continue
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                data = f.read()
            packed = gzip_bytes(data)
            if len(packed) < len(data):
                with open(path + ".gz", "wb") as f:
                    f.write(packed)
                twins += 1
    print("make_site: %s (version %s, %d compressed twins)" % (out, version, twins))


if __name__ == "__main__":
    main()
