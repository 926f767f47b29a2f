#!/usr/bin/python3
"""Lays out the web site of Tindrakel: static files only, for any static host.

    make_site.py --page web/page --interface web/page_interface.h --program build-web/web \\
                 --assets build-web/assets --first-screen build-web/web/first_screen.txt \\
                 --text-sources game web host engine --out build-web/site

The site holds the page (web/page/, with program.js, its mirror of the
program's interface, written by tools/make_page_interface.py), the program
(tindrakel.js, .wasm), the pictures of both sets (re-encoded with a palette
by pngquant where that keeps them as they look: a third of the bytes), the
sounds, the font compressed with gzip (the page unpacks it: it travels
compressed from any host), the icons, and files.json, which lists what the
page fetches:

    {"version": ..., "shell": [...], "script": ..., "program": [...],
     "common": [...], "font": {...},
     "pictures": {"1": {"first": [...], "rest": [...]}, "2": {...}}}

The program and everything files.json lists carry their content's hash in
their names (a host lets browsers keep them for good); the page's own files
keep their names and are checked on each visit. Each entry is {"path",
"bytes", "file"}: "file" is its name among the program's assets ("unpack":
the font's name there once unpacked). "common" holds the sounds and the
first font: the game's font cut to the characters of the game's own texts
(--text-sources: every character of those source files, with ASCII), a
few dozen kilobytes. "font" is the whole font, which the page puts in place
of the first one in the background: team names may hold any character.
"first" are the pictures the first screen can show before the first tap
(the build lists them from the game's own table, one a line; a sheet's
picture comes with its .plist), fetched before the game starts; "rest"
follow, in the order the program gives. The service worker (sw.js) gets
the version and the shell written into it.

With --screenshots, the PNGs of that folder (tools/site_screenshots.sh takes
them from the real game) go into screenshots/ under hashed names, and the
manifest lists each with its size, as a narrow (phone) form factor, labelled
after its file name ("2-the-team.png": "The team").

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
import tempfile

from fontTools import subset as font_subset

FONT = "rounded-x-mplus-1m-medium.ttf"
# The service worker is written from its template; the others are copied.
WORKER = "sw.js"
MIRROR = "program.js"
MANIFEST = "manifest.webmanifest"
PROGRAM_SCRIPT = "tindrakel.js"
PROGRAM_WASM = "tindrakel.wasm"
# Hex digits of a content hash in a file's name (tools/web_serve.py marks
# such names immutable).
HASH_DIGITS = 12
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
    """Every character of the C++ sources under the folders, with printable ASCII.

    The rest of Latin-1 is left to the whole font: only typed names use it,
    and the screens that show them wait for the whole font."""
    characters = {chr(c) for c in range(0x20, 0x7F)}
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
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "first.ttf")
        font_subset.save_font(font, path, options)
        with open(path, "rb") as f:
            return f.read()


def shrink_png(data):
    """The picture re-encoded with a palette where that keeps its look
    (pngquant's quality floor); otherwise the picture as it is."""
    with tempfile.TemporaryDirectory() as scratch:
        plain, packed = os.path.join(scratch, "plain.png"), os.path.join(scratch, "packed.png")
        with open(plain, "wb") as f:
            f.write(data)
        done = subprocess.run(["pngquant", "--quality=80-100", "--nofs", "--speed", "3", "--strip",
                               "--output", packed, "--force", plain], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0
        if not done:
            return data
        with open(packed, "rb") as f:
            smaller = f.read()
        return smaller if len(smaller) < len(data) else data


def png_size(data):
    """A PNG's width and height, from its header; exits on anything else."""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit("make_site: a screenshot that is no PNG")
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def add_screenshots(out, folder):
    """The folder's screenshots put into the site and listed in its manifest."""
    shots = []
    for name in sorted(n for n in os.listdir(folder) if n.endswith(".png")):
        with open(os.path.join(folder, name), "rb") as f:
            data = shrink_png(f.read())
        width, height = png_size(data)
        words = name[:-len(".png")].lstrip("0123456789").lstrip("-").replace("-", " ")
        shots.append({"src": put_hashed(out, "screenshots", name, data), "sizes": "%dx%d" % (width, height),
                      "type": "image/png", "form_factor": "narrow", "label": words[:1].upper() + words[1:]})
    if not shots:
        sys.exit("make_site: no screenshots in %s" % folder)
    path = os.path.join(out, MANIFEST)
    with open(path, encoding="utf-8") as f:
        manifest = json.load(f)
    manifest["screenshots"] = shots
    with open(path, "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2, ensure_ascii=False)
        f.write("\n")


def put_hashed(out, folder, name, data):
    """Writes data into the site under name with its content's hash before
    the last extension (title_sprites.png: title_sprites.0123456789ab.png),
    so a host may let browsers keep it for good; answers the site path."""
    stem, dot, extension = name.rpartition(".")
    hashed = "%s.%s.%s" % (stem, hashlib.sha256(data).hexdigest()[:HASH_DIGITS], extension)
    path = "/".join(filter(None, (folder, hashed)))
    os.makedirs(os.path.dirname(os.path.join(out, path)), exist_ok=True)
    with open(os.path.join(out, path), "wb") as f:
        f.write(data)
    return path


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
    ap.add_argument("--text-sources", nargs="+", required=True,
                    help="folders whose C++ sources hold every text the game shows")
    ap.add_argument("--screenshots", help="a folder of the game's screenshots for the manifest")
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
    if args.screenshots:
        add_screenshots(out, args.screenshots)
    program = {}
    for name in (PROGRAM_SCRIPT, PROGRAM_WASM):
        with open(os.path.join(args.program, name), "rb") as f:
            program[name] = put_hashed(out, "", name, f.read())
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
            with open(os.path.join(args.assets, folder, name), "rb") as f:
                data = f.read()
            if name.endswith(".png"):
                data = shrink_png(data)
            path = put_hashed(out, "assets/" + folder, name, data)
            parts["first" if name in first else "rest"].append(entry(out, path, file="%s/%s" % (folder, name)))
        pictures[ratio] = parts

    common = []
    font_src = os.path.join(args.assets, "fonts", FONT)
    first_font = gzip_bytes(subset_font(font_src, text_characters(args.text_sources)))
    first_font_path = put_hashed(out, "assets/fonts", "first-%s.gz" % FONT, first_font)
    common.append(entry(out, first_font_path, file="fonts/first-%s.gz" % FONT, unpack="fonts/%s" % FONT))
    with open(font_src, "rb") as f:
        font_path = put_hashed(out, "assets/fonts", FONT + ".gz", gzip_bytes(f.read()))
    whole_font = entry(out, font_path, file="fonts/%s.gz" % FONT, unpack="fonts/%s" % FONT)
    for name in os.listdir(os.path.join(args.assets, "fonts")):
        if name.startswith("LICENSE"):
            copy(os.path.join(args.assets, "fonts", name), os.path.join(out, "assets", "fonts", name))
    for name in sorted(os.listdir(os.path.join(args.assets, "sounds"))):
        with open(os.path.join(args.assets, "sounds", name), "rb") as f:
            path = put_hashed(out, "assets/sounds", name, f.read())
        common.append(entry(out, path, file="sounds/%s" % name))

    # The worker keeps the page as ./ and serves it for index.html too.
    shell = (["./"] + sorted(name for name in page_files if name != "index.html")
             + ["files.json", program[PROGRAM_SCRIPT]] + ["icons/%s" % name for name in icons])
    digest = hashlib.sha256()
    for root, _dirs, files in sorted(os.walk(out)):
        for name in sorted(files):
            with open(os.path.join(root, name), "rb") as f:
                digest.update(name.encode() + f.read())
    version = digest.hexdigest()[:16]
    listing = {
        "version": version,
        "shell": shell,
        "script": program[PROGRAM_SCRIPT],
        "program": [entry(out, program[PROGRAM_WASM])],
        "common": common,
        "font": whole_font,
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
