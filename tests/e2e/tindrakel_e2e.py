#!/usr/bin/python3
"""End-to-end tests of the tindrakel program: the real binary, run headless
from scripts, checked in its exit status, its lines, its dumps and its
screenshots.

    TINDRAKEL=build/desktop/tindrakel tests/e2e/tindrakel_e2e.py [TestClass ...]

Only Debian's Python and its standard library are needed (the HTTPS test also
uses the openssl command).
"""

import http.server
import json
import os
import shutil
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import unittest
import zlib

BINARY = os.environ.get("TINDRAKEL", "tindrakel")
HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.environ.get("TK_E2E_SCRIPTS", os.path.join(HERE, "scripts"))
DEMO = os.path.join(HERE, "..", "..", "tools", "demo.tks")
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

    def __init__(self, case, version, tls=False):
        body = f"<document><contents><newVersion>{version}</newVersion></contents></document>".encode()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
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


class HelpAndVersionTest(unittest.TestCase):
    def test_help_lists_every_option(self):
        run = Run(self).program("--help")
        self.assertEqual(run.returncode, 0)
        for option in ("--help", "--version", "--frame WxH", "--lang ja|en", "--data-dir DIR",
                       "--platform android|desktop", "--headless", "--script FILE", "--version-url URL",
                       "--ca-file FILE", "--seed N", "--consent-status N", "--assets DIR"):
            self.assertIn(option, run.stdout)

    def test_version(self):
        run = Run(self).program("--version")
        self.assertEqual((run.returncode, run.stdout), (0, "tindrakel 1.5\n"))


class BadCommandLineTest(unittest.TestCase):
    def test_each_mistake_is_one_line_and_status_2(self):
        cases = [
            (["--bogus"], 'unknown option "--bogus"'),
            (["--frame", "720"], "--frame needs WIDTHxHEIGHT"),
            (["--frame", "0x100"], "--frame needs WIDTHxHEIGHT"),
            (["--frame", "axb"], "--frame needs WIDTHxHEIGHT"),
            (["--lang", "de"], "--lang needs ja or en"),
            (["--platform", "ios"], "--platform needs android or desktop"),
            (["--seed", "x"], "--seed needs a whole number"),
            (["--frame"], "--frame needs WxH"),
            (["--headless"], "--headless needs --script FILE"),
            (["--script", "missing.tks"], "cannot read the script missing.tks"),
            (["--script", "-", "--ca-file", "missing.pem"], "cannot read the --ca-file missing.pem"),
            (["--script", "-", "--assets", "no-such-dir"], "no assets folder no-such-dir"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                run = Run(self).program(*args)
                self.assertEqual(run.returncode, 2, run.stderr)
                lines = run.stderr.splitlines()
                self.assertEqual(len(lines), 1, run.stderr)
                self.assertTrue(lines[0].startswith("tindrakel: "), lines[0])
                self.assertIn(message, lines[0])
                self.assertEqual(run.stdout, "")


class NoDisplayTest(unittest.TestCase):
    def test_a_window_without_a_display_says_so_and_points_to_headless(self):
        run = Run(self)
        result = run.program("--data-dir", run.data)
        self.assertEqual(result.returncode, 1)
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertIn("no display", lines[0])
        self.assertIn("--headless", lines[0])
        self.assertFalse(os.path.exists(run.data), "nothing is stored when nothing runs")


class ScriptMistakeTest(unittest.TestCase):
    def test_an_unknown_command_stops_the_script_before_it_starts(self):
        run = Run(self)
        result = run.script("screenshot first.png\n\n# fine so far\nfly away\n")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.splitlines()[-1], '4: fly away: unknown command "fly"')
        self.assertFalse(os.path.exists(run.path("first.png")))

    def test_a_path_that_does_not_resolve_names_the_path_and_the_last_name_found(self):
        result = Run(self).script("wait 0.2\ntap containerLayer/mensekiMenu/agreeBtn\n")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.splitlines()[-1],
                         '2: tap containerLayer/mensekiMenu/agreeBtn: no node "containerLayer/mensekiMenu/agreeBtn": '
                         'the last one found, "containerLayer/mensekiMenu", has no child "agreeBtn"')

    def test_a_wrong_scene_is_reported_with_the_one_shown(self):
        result = Run(self).script("wait 0.2\nexpect-scene titleScene\n")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.splitlines()[-1],
                         '2: expect-scene titleScene: the shown scene is "mensekiScene", not "titleScene"')


class StartToTitleTest(unittest.TestCase):
    """The canonical script from start to the title, on two phones."""

    def play(self, frame):
        run = Run(self)
        with open(os.path.join(SCRIPTS, "start_to_title.tks"), encoding="utf-8") as f:
            script = f.read()
        server = VersionServer(self, "1.0")
        result = run.script(script, "--frame", frame, "--version-url", server.url)
        self.assertEqual(result.returncode, 0, result.stderr)
        return run

    def test_a_720x1280_phone(self):
        run = self.play("720x1280")
        for shot in ("menseki.png", "title.png"):
            self.assertEqual(png_size(run.path(shot)), (720, 1280))
        dump = run.json("title.json")
        self.assertEqual(dump["scene"], "titleScene")
        self.assertEqual(dump["frame"], {"width": 720, "height": 1280})
        self.assertEqual(dump["window"]["width"], 640)
        self.assertAlmostEqual(dump["window"]["height"], 1280 * 640 / 720, places=3)
        self.assertEqual([c["type"] for c in children(dump["tree"])], ["Camera", "Layer"])
        play = find(layer_of(dump), "playMenu")
        self.assertIsNotNone(play)
        button = children(play)[0]
        self.assertEqual(button["type"], "MenuItemSprite")
        self.assertTrue(button["enabled"])
        self.assertEqual([face.get("frame") for face in children(button)],
                         ["01title_playbtn.png", "01title_playbtn_hi.png", "01title_playbtn_off.png"])
        version = find(layer_of(dump), "versionLabel")
        self.assertIn("1.5", version["text"])
        self.assertIn("fontSize", version)

        store = run.json("store.json")
        self.assertEqual(store["KEY_TEAM_NAME"], "Super Team")
        self.assertIs(store["KEY_SOUND_ON_FLAG"], True)
        self.assertEqual(store["KEY_GAME_LEVEL"], 2)
        self.assertEqual(store["KEY_LAUNCH_TIME"], 1)
        self.assertEqual(store["KEY_RESULTS_9"], "----------_000_000000")

    def test_a_1080x1920_phone_draws_at_double_size(self):
        run = self.play("1080x1920")
        self.assertEqual(png_size(run.path("title.png")), (1080, 1920))
        dump = run.json("title.json")
        # Twice the design resolution, fitted by width: the height follows the frame.
        self.assertEqual(dump["window"]["width"], 1280)
        self.assertAlmostEqual(dump["window"]["height"], 1920 * 1280 / 1080, places=3)
        self.assertEqual(find(layer_of(dump), "versionLabel")["fontSize"],
                         2 * find(layer_of(self.play("720x1280").json("title.json")), "versionLabel")["fontSize"])


class StandardInputTest(unittest.TestCase):
    def test_each_command_is_answered_once_it_took_effect(self):
        run = Run(self)
        process = subprocess.Popen([BINARY, "--script", "-", "--data-dir", run.data], cwd=run.dir,
                                   env=headless_env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)

        def ask(command):
            process.stdin.write(command + "\n")
            process.stdin.flush()
            return process.stdout.readline().rstrip("\n")

        try:
            self.assertEqual(ask("wait 0.5"), "ok")
            self.assertEqual(ask("dump now.json"), "ok")
            # The driver reads the dump it was just told about, then decides.
            agree = path_to(layer_of(run.json("now.json")), "mensekiMenu") + "/#0"
            self.assertEqual(ask("tap " + agree), "ok")
            self.assertEqual(ask("expect-scene titleScene"), "ok")  # the title slides in
            self.assertEqual(ask("tap " + agree), "error: input is off while a scene slides in; "
                                                  "wait for the slide (0.5 s) to end")
            self.assertEqual(ask("jump"), 'error: unknown command "jump"')
            self.assertEqual(ask("wait 0.6"), "ok")
            self.assertEqual(ask("tap playMenu/#0"), 'error: no node "playMenu/#0": the layer "titleScene" '
                                                     'has no child "playMenu"')
            process.stdin.close()
            self.assertEqual(process.wait(timeout=TIMEOUT), 0)
            self.assertEqual(process.stdout.read(), "")
        finally:
            if process.poll() is None:
                process.kill()
            process.stdout.close()
            process.stderr.close()


class HostAndSettingsTest(unittest.TestCase):
    def test_consent_asked_by_the_host_is_kept_by_the_host(self):
        first = Run(self)
        result = first.script("wait 0.5\nhost consent\ndump consent.json\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        agree = path_to(layer_of(first.json("consent.json")), "consentMenu") + "/#1"
        result = first.script(f"wait 0.5\nhost consent\ntap {agree}\nstore store.json\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(first.json("store.json")["DESKTOP_CONSENT_STATUS"], 2)

        again = Run(self, data_dir=first.data)
        self.assertEqual(again.script("wait 0.1\nstore store.json\n").returncode, 0)
        self.assertEqual(again.json("store.json")["DESKTOP_CONSENT_STATUS"], 2)
        given = Run(self, data_dir=first.data)
        self.assertEqual(given.script("store store.json\n", "--consent-status", "1").returncode, 0)
        self.assertEqual(given.json("store.json")["DESKTOP_CONSENT_STATUS"], 1)

    def test_an_address_opened_headless_is_printed(self):
        run = Run(self)
        more = TO_TITLE + "dump title.json\n"
        self.assertEqual(run.script(more).returncode, 0)
        more_apps = path_to(layer_of(run.json("title.json")), "titleMenu") + "/#3"
        result = run.script(TO_TITLE + f"tap {more_apps}\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        opened = [line for line in result.stderr.splitlines() if line.startswith("open: ")]
        self.assertEqual(len(opened), 1, result.stderr)
        self.assertTrue(opened[0].startswith("open: https://") and opened[0].endswith("/product.html"), opened[0])

    def test_the_back_key_on_the_title_ends_the_program_with_success(self):
        result = Run(self).script(TO_TITLE + "key back\nexpect-scene never\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.splitlines()[-1],
                         "6: key back: the game ended the app; the rest of the script did not run")


class WholeGameTest(unittest.TestCase):
    """The demo that tools/run.sh plays without a display: a whole game."""

    def test_the_demo_plays_a_game_to_the_ranking(self):
        run = Run(self)
        with open(DEMO, encoding="utf-8") as f:
            script = f.read() + "store store.json\ndump ranking.json\n"
        result = run.script(script, "--seed", "1", "--version-url", VersionServer(self, "1.0").url)
        self.assertEqual(result.returncode, 0, result.stderr)
        shots = sorted(name for name in os.listdir(run.dir) if name.endswith(".png"))
        self.assertEqual(len(shots), 9, shots)
        for shot in shots:
            self.assertEqual(png_size(run.path(shot)), (720, 1280), shot)
        store = run.json("store.json")
        # The team renamed on the way, its one mission completed and ranked first.
        self.assertEqual(store["KEY_TEAM_NAME"], "Super Demo")
        team, players, score = store["KEY_RESULTS_0"].rsplit("_", 2)
        self.assertEqual((team, players), ("Super Demo", "002"))
        self.assertGreater(int(score), 100)
        self.assertEqual(run.json("ranking.json")["scene"], "rankingScene")

    def test_a_seed_draws_the_same_missions_every_time(self):
        to_mission = TO_TITLE + """\
tap containerLayer/playMenu/#0
wait 0.6
tap #4/howmanyMenu/#9
tap okMenu/#0
wait 0.3
tap okMenu/#0
wait 0.6
expect-scene missionScene
dump mission.json
"""

        def mission(seed):
            run = Run(self)
            self.assertEqual(run.script(to_mission, "--seed", seed).returncode, 0)
            contents = find(layer_of(run.json("mission.json")), "contentsSprt")
            return [child.get("frame") for child in children(contents)]

        first = mission("42")
        self.assertEqual(len(first), 6)
        self.assertEqual(mission("42"), first)


class VersionCheckTest(unittest.TestCase):
    def test_a_newer_version_on_a_plain_local_server_offers_the_update(self):
        server = VersionServer(self, "9.9")
        run = Run(self)
        result = run.script("wait 1\ndump update.json\n", "--version-url", server.url)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIsNotNone(find(layer_of(run.json("update.json")), "versionAlert"))

    def test_https_needs_the_servers_authority(self):
        server = VersionServer(self, "9.9", tls=True)
        trusted = Run(self)
        result = trusted.script("wait 1\ndump update.json\n", "--version-url", server.url,
                                "--ca-file", server.ca_file)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIsNotNone(find(layer_of(trusted.json("update.json")), "versionAlert"))

        untrusted = Run(self)
        result = untrusted.script("wait 1\ndump update.json\n", "--version-url", server.url)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIsNone(find(layer_of(untrusted.json("update.json")), "versionAlert"))
        self.assertIn("Failed to load xml.", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]], verbosity=2)
