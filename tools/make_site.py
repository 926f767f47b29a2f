#!/usr/bin/python3
"""Lays out the web site of Tindrakel: static files only, for any static host.

    make_site.py --page web/page --interface web/page_interface.h --program build-web/web \\
                 --assets build-web/assets --first-screen build-web/web/first_screen.txt \\
                 --out build-web/site

The site holds the page (web/page/, with program.js, its mirror of the
program's interface, written by tools/make_page_interface.py), the program
(tindrakel.js, .wasm), the
pictures of both sets, the sounds, the font compressed with gzip (the page
unpacks it: it travels compressed from any host), the icons, and files.json,
which lists what the page fetches:

    {"version": ..., "shell": [...], "program": [...], "common": [...],
     "pictures": {"1": {"first": [...], "rest": [...]}, "2": {...}}}

Each entry is {"path", "bytes"} ("unpack": the font's path once unpacked).
"first" are the pictures the first screen can show before the first tap
(the build lists them from the game's own table, one a line; a sheet's
picture comes with its .plist), fetched before the game starts; "rest"
follow while the first screen shows. The service worker
(sw.js) gets the version and the shell written into it.

Files that compress get a .gz twin beside them, which tools/web_serve.py
sends to browsers that accept gzip, as a static host's own compression would.
"""

import argparse
import gzip
import hashlib
import json
import os
import plistlib
import shutil
import subprocess
import sys

FONT = "rounded-x-mplus-1m-medium.ttf"
# The service worker is written from its template; the others are copied.
WORKER = "sw.js"
MIRROR = "program.js"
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


def read_first_screen(path, folder):
    """The first screen's files in one picture folder: each listed name,
    and for a sheet (.plist) the picture it names."""
    with open(path, encoding="utf-8") as f:
        names = {line.strip() for line in f if line.strip()}
    for name in [n for n in names if n.endswith(".plist")]:
        sheet = os.path.join(folder, name)
        if not os.path.isfile(sheet):
            continue
        with open(sheet, "rb") as f:
            metadata = plistlib.load(f).get("metadata", {})
        texture = metadata.get("realTextureFileName") or metadata.get("textureFileName")
        if texture:
            names.add(texture)
    return names


def main():
    ap = argparse.ArgumentParser(description="Lay out the web site.")
    ap.add_argument("--page", required=True)
    ap.add_argument("--interface", required=True)
    ap.add_argument("--program", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--first-screen", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)

    page_files = sorted(name for name in os.listdir(args.page) if name != WORKER)
    for name in page_files:
        copy(os.path.join(args.page, name), os.path.join(out, name))
    subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "make_page_interface.py"),
                    "--interface", args.interface, "--out", os.path.join(out, MIRROR)], check=True)
    page_files.append(MIRROR)
    for name in (PROGRAM_SCRIPT, PROGRAM_WASM):
        copy(os.path.join(args.program, name), os.path.join(out, name))
    icons = sorted(os.listdir(os.path.join(args.assets, "icons")))
    for name in icons:
        copy(os.path.join(args.assets, "icons", name), os.path.join(out, "icons", name))

    pictures = {}
    for ratio, folder in (("1", "res"), ("2", "res2x")):
        first = read_first_screen(args.first_screen, os.path.join(args.assets, folder))
        names = sorted(os.listdir(os.path.join(args.assets, folder)))
        missing = first - set(names)
        if missing:
            sys.exit("make_site: %s names pictures that %s lacks: %s"
                     % (args.first_screen, folder, ", ".join(sorted(missing))))
        parts = {"first": [], "rest": []}
        for name in names:
            path = "assets/%s/%s" % (folder, name)
            copy(os.path.join(args.assets, folder, name), os.path.join(out, path))
            parts["first" if name in first else "rest"].append(entry(out, path))
        pictures[ratio] = parts

    common = []
    font_path = "assets/fonts/%s.gz" % FONT
    with open(os.path.join(args.assets, "fonts", FONT), "rb") as f:
        packed = gzip_bytes(f.read())
    os.makedirs(os.path.join(out, "assets", "fonts"))
    with open(os.path.join(out, font_path), "wb") as f:
        f.write(packed)
    common.append(entry(out, font_path, unpack="assets/fonts/%s" % FONT))
    for name in os.listdir(os.path.join(args.assets, "fonts")):
        if name.startswith("LICENSE"):
            copy(os.path.join(args.assets, "fonts", name), os.path.join(out, "assets", "fonts", name))
    for name in sorted(os.listdir(os.path.join(args.assets, "sounds"))):
        path = "assets/sounds/%s" % name
        copy(os.path.join(args.assets, "sounds", name), os.path.join(out, path))
        common.append(entry(out, path))

    shell = ["./"] + sorted(page_files) + ["files.json", PROGRAM_SCRIPT] + ["icons/%s" % name for name in icons]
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
        "pictures": pictures,
    }
    with open(os.path.join(out, "files.json"), "w", encoding="utf-8") as f:
        json.dump(listing, f, indent=1, sort_keys=True)

    with open(os.path.join(args.page, WORKER), encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("'@VERSION@'", json.dumps(version)).replace("['@SHELL@']", json.dumps(shell))
    with open(os.path.join(out, WORKER), "w", encoding="utf-8") as f:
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
