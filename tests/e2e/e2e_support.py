#!/usr/bin/python3
"""What the end-to-end tests (tests/e2e/e2e_*.py) share: runs of the real
tindrakel program, headless from scripts, in folders of their own; readers
of its dumps and screenshots; a local version server; the way into the game.
Each test file runs on its own, all its classes or those it is given:

    TINDRAKEL=build/desktop/tindrakel tests/e2e/e2e_play.py [TestClass ...]

With TK_E2E_SHOTS=DIR the screenshots of the runs are kept in DIR (CTest
keeps them in build/tests/e2e/screens). ScreenTour, every screen on three
phones in two languages, runs only with TK_SCREEN_TOUR=1 (tools/screens.sh).

Only Debian's Python and its standard library are needed (the HTTPS test also
uses the openssl command), and Debian's python3-pil where a test reads
pictures: the layout's sheets, the window's contents read back from X.
"""

import http.server
import json
import os
import shutil
import sqlite3
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zlib

BINARY = os.environ.get("TINDRAKEL", "tindrakel")
HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.environ.get("TK_E2E_SCRIPTS", os.path.join(HERE, "scripts"))
DEMO = os.path.join(HERE, "..", "..", "tools", "demo.tks")
MANUAL_PAGE = os.path.join(HERE, "..", "..", "desktop", "packaging", "tindrakel.6.in")
# Where the screenshots of a run are kept for people to look at (CTest sets
# it to a folder of the build); unset, they go with the run's folder.
SHOTS = os.environ.get("TK_E2E_SHOTS")
# Generous: a sanitizer build draws a frame in several milliseconds.
TIMEOUT = 240


def headless_env(**extra):
    """The environment of a run: no display, no sound device, English."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env.update(LANG="C.UTF-8", SDL_AUDIODRIVER="dummy")
    env.update(extra)
    return env


def png_size(path):
    """(width, height) of a well-formed PNG: signature, chunk checksums,
    an IHDR first, image data that inflates to the size the header says."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError(f"{path}: no PNG signature")
    at, chunks, idat = 8, [], b""
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise AssertionError(f"{path}: bad checksum in {kind!r}")
        chunks.append(kind)
        if kind == b"IDAT":
            idat += body
        at += 12 + length
    if chunks[0] != b"IHDR" or chunks[-1] != b"IEND":
        raise AssertionError(f"{path}: chunks {chunks}")
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    rows = zlib.decompress(idat)
    if len(rows) != height * (1 + (width * channels * depth + 7) // 8):
        raise AssertionError(f"{path}: {len(rows)} bytes of rows for {width}x{height}")
    return width, height


def children(node):
    return node.get("children", [])


def layer_of(dump):
    return children(dump["tree"])[1]


def path_to(node, name, prefix=""):
    """Path (names, or #i where a node has none) below node to the first
    node called name, or None."""
    for i, child in enumerate(children(node)):
        step = child["name"] or f"#{i}"
        here = f"{prefix}/{step}" if prefix else step
        if child["name"] == name:
            return here
        found = path_to(child, name, here)
        if found:
            return found
    return None


def find(node, name):
    if node["name"] == name:
        return node
    for child in children(node):
        found = find(child, name)
        if found:
            return found
    return None


def walk(node):
    """The node and every node below it."""
    yield node
    for child in children(node):
        yield from walk(child)


def menu_items(layer, menu_name):
    """The buttons of the menu called menu_name."""
    menu = find(layer, menu_name)
    if menu is None:
        raise AssertionError(f"no menu {menu_name}")
    return children(menu)


def agree_button(layer):
    return menu_items(layer, "mensekiMenu")[0]


def frames_of(node):
    """The frame names of a node's children, in order."""
    return [child.get("frame") for child in children(node)]


def digits_of(layer, names):
    """The number shown by digit pictures ("num7.png", "num7_2x.png", ...)."""
    text = ""
    for name in names:
        frame = find(layer, name)["frame"]
        text += frame[len("num"):].split("_")[0].split(".")[0]
    return int(text)


def results_records(store):
    return [store[f"KEY_RESULTS_{i}"] for i in range(10)]


# An empty row of the results table, as the first launch writes it.
EMPTY_RECORD = "----------_000_000000"


def script_text(name):
    with open(os.path.join(SCRIPTS, name), encoding="utf-8") as f:
        return f.read()


class Run:
    """One program run in a folder of its own (the scripts' files land
    there); the settings folder can be shared between runs."""

    def __init__(self, case, data_dir=None):
        self.dir = tempfile.mkdtemp(prefix="tk-e2e-")
        case.addCleanup(shutil.rmtree, self.dir, True)
        self.data = data_dir or os.path.join(self.dir, "data")

    def path(self, name):
        return os.path.join(self.dir, name)

    def script(self, text, *args, env=None):
        with open(self.path("run.tks"), "w", encoding="utf-8") as f:
            f.write(text)
        return self.program("--script", "run.tks", "--data-dir", self.data, *args, env=env)

    def program(self, *args, env=None, stdin=None):
        return subprocess.run([BINARY, *args], cwd=self.dir, env=env or headless_env(), input=stdin,
                              capture_output=True, text=True, timeout=TIMEOUT)

    def json(self, name):
        with open(self.path(name), encoding="utf-8") as f:
            return json.load(f)

    def keep_shots(self, folder):
        """Copies the run's screenshots to SHOTS/folder, when SHOTS is set."""
        if not SHOTS:
            return
        target = os.path.join(SHOTS, folder)
        shutil.rmtree(target, ignore_errors=True)
        os.makedirs(target)
        for name in os.listdir(self.dir):
            if name.endswith(".png"):
                shutil.copy(self.path(name), os.path.join(target, name))

    def set_records(self, records):
        """Writes result records into the run's settings file, as a device
        that has played before holds them (the program must have run once)."""
        db = sqlite3.connect(os.path.join(self.data, "settings.sqlite3"))
        try:
            with db:
                for key, value in records.items():
                    db.execute("UPDATE settings SET value = ? WHERE key = ?", (value, key))
        finally:
            db.close()


# The way into the game: past the disclaimer to the title.
TO_TITLE = """\
wait 0.5
expect-scene mensekiScene
tap containerLayer/mensekiMenu/#0
wait 0.6
expect-scene titleScene
"""


class VersionServer:
    """The maker's version document on a local server (plain, or HTTPS with
    a certificate authority of its own)."""

    def __init__(self, case, version, tls=False, delay=0.0):
        body = f"<document><contents><newVersion>{version}</newVersion></contents></document>".encode()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                time.sleep(delay)  # a slow server: the overlay stays up meanwhile
                self.send_response(200)
                self.send_header("Content-Type", "text/xml")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        scheme = "http"
        if tls:
            folder = tempfile.mkdtemp(prefix="tk-e2e-tls-")
            case.addCleanup(shutil.rmtree, folder, True)
            self.ca_file = os.path.join(folder, "ca.pem")
            key = os.path.join(folder, "key.pem")
            subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                            self.ca_file, "-days", "1", "-subj", "/CN=127.0.0.1",
                            "-addext", "subjectAltName=IP:127.0.0.1"], check=True, capture_output=True)
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(self.ca_file, key)
            self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
            scheme = "https"
        self.url = f"{scheme}://127.0.0.1:{self.server.server_address[1]}/app/android.xml"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        case.addCleanup(self.server.server_close)
        case.addCleanup(self.server.shutdown)


def main():
    """Runs the test classes named on the command line (all without one)."""
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]], verbosity=2)
