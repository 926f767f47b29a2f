#!/usr/bin/python3
"""End-to-end tests of the tindrakel program: the real binary, run headless
from scripts, checked in its exit status, its lines, its dumps and its
screenshots.

    TINDRAKEL=build/desktop/tindrakel tests/e2e/tindrakel_e2e.py [TestClass ...]

With TK_E2E_SHOTS=DIR the screenshots of the runs are kept in DIR (CTest
keeps them in build/tests/e2e/screens). ScreenTour, every screen on three
phones in two languages, runs only with TK_SCREEN_TOUR=1 (tools/screens.sh).

Only Debian's Python and its standard library are needed (the HTTPS test also
uses the openssl command).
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
from concurrent.futures import ThreadPoolExecutor

BINARY = os.environ.get("TINDRAKEL", "tindrakel")
HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.environ.get("TK_E2E_SCRIPTS", os.path.join(HERE, "scripts"))
DEMO = os.path.join(HERE, "..", "..", "tools", "demo.tks")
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


class HelpAndVersionTest(unittest.TestCase):
    def test_help_lists_every_option(self):
        run = Run(self).program("--help")
        self.assertEqual(run.returncode, 0)
        for option in ("--help", "--version", "--frame WxH", "--lang ja|en", "--data-dir DIR",
                       "--platform android|desktop", "--headless", "--script FILE", "--version-url URL",
                       "--ca-file FILE", "--seed N", "--consent-status N", "--assets DIR", "--verbose"):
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


class SettingsFolderTest(unittest.TestCase):
    def test_a_data_dir_that_is_a_file_says_so_once_and_plays_on(self):
        run = Run(self)
        blocker = run.path("not-a-folder")
        with open(blocker, "w") as f:
            f.write("a file")
        result = run.program("--script", "-", "--data-dir", blocker,
                             stdin="wait 0.5\ntap containerLayer/mensekiMenu/#0\nwait 0.6\n"
                                   "expect-scene titleScene\nstore store.json\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "ok\nok\nok\nok\nok\n")
        said = [line for line in result.stderr.splitlines() if "settings" in line]
        self.assertEqual(said, [f"tindrakel: cannot keep the settings in {blocker} (Not a directory); "
                                "nothing is saved this run"], result.stderr)
        self.assertEqual(run.json("store.json")["KEY_TEAM_NAME"], "Super Team", "the game plays on defaults")


class Display:
    """An X server of its own (Xvfb) for the tests that need a real window."""

    def __init__(self, case):
        if not shutil.which("Xvfb"):
            case.skipTest("no Xvfb (tools/setup.sh installs it)")
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                        "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.name = ":" + f.readline().strip()
        case.addCleanup(self.close)

    def env(self):
        # A sanitizer build would fail the run on what the display stack
        # (D-Bus, the GL driver SDL loads and unloads) leaves at exit; our
        # own code's leaks are checked in the headless runs and unit tests.
        asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        return {**headless_env(), "DISPLAY": self.name, "ASAN_OPTIONS": asan}

    def close(self):
        self.server.terminate()
        self.server.wait(timeout=TIMEOUT)


class WindowProgramTest(unittest.TestCase):
    """The program in a real window on its own X server, closed as a desktop
    closes it (SIGTERM): what it prints, and what the window tells the
    window manager."""

    def window(self, display, run, *args, look=None):
        """Runs the program in a window for a few seconds; look(display) is
        called while it is up. Returns the finished process."""
        server = VersionServer(self, "1.0")
        process = subprocess.Popen([BINARY, "--data-dir", run.data, "--version-url", server.url, *args],
                                   cwd=run.dir, env=display.env(), stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        try:
            time.sleep(2)
            if look:
                look(display)
            process.terminate()
            out, err = process.communicate(timeout=TIMEOUT)
        finally:
            if process.poll() is None:
                process.kill()
                process.communicate()
        return process.returncode, out, err

    def test_the_window_prints_nothing_unless_verbose(self):
        display = Display(self)
        run = Run(self)
        self.assertEqual(self.window(display, run), (0, "", ""))
        # A version check that finds no server logs a line.
        status, out, err = self.window(display, run, "--verbose", "--version-url", "http://127.0.0.1:9/none.xml")
        self.assertEqual((status, out), (0, ""))
        self.assertIn("Failed to load xml.", err.splitlines(), "the debug log, on standard error")
        # With no ads on the desktop, a first launch asks for no consent.
        self.assertNotIn("Call appearConsentAlert().", err.splitlines())

    def test_a_settings_folder_that_is_a_file_is_said_once_even_without_verbose(self):
        display = Display(self)
        run = Run(self)
        blocker = run.path("not-a-folder")
        with open(blocker, "w") as f:
            f.write("a file")
        status, out, err = self.window(display, run, "--data-dir", blocker)
        self.assertEqual((status, out), (0, ""))
        self.assertEqual(err, f"tindrakel: cannot keep the settings in {blocker} (Not a directory); "
                              "nothing is saved this run\n")

    @unittest.skipUnless(shutil.which("xprop"), "no xprop (x11-utils)")
    def test_the_window_has_a_minimum_size_an_icon_and_keeps_its_place(self):
        display = Display(self)
        run = Run(self)
        seen = {}

        def look(display):
            seen["hints"] = subprocess.run(["xprop", "-name", "Tindrakel", "WM_NORMAL_HINTS", "_NET_WM_ICON"],
                                           env=display.env(), capture_output=True, text=True).stdout

        self.assertEqual(self.window(display, run, look=look)[0], 0)
        self.assertIn("program specified minimum size: 270 by 480", seen["hints"])
        self.assertIn("Icon (104 x 104)", seen["hints"])
        with open(os.path.join(run.data, "window.txt"), encoding="utf-8") as f:
            kept = f.read().split("\n")
        self.assertEqual(kept[0], "tindrakel window")
        self.assertIn("fullscreen 0", kept)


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


class AutomationFailureTest(unittest.TestCase):
    """Every file the automation writes is checked, and a failure names the
    system's own reason; a huge script line is quoted short."""

    def test_a_full_disk_fails_the_write_with_its_reason(self):
        for command in ("screenshot", "store", "dump"):
            with self.subTest(command=command):
                result = Run(self).script(f"wait 0.1\n{command} /dev/full\n")
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr.splitlines()[-1],
                                 f"2: {command} /dev/full: cannot write /dev/full: No space left on device")

    def test_a_50_mb_line_is_quoted_in_a_few_hundred_bytes(self):
        huge = "n" * (50 << 20)
        cut = "n" * 200 + "…"
        cases = [
            (huge, f'1: {cut}: unknown command "{cut}"'),
            ("tap " + huge, f'1: tap {"n" * 196}…: no node "{cut}": the layer "mensekiScene" has no child "{cut}"'),
        ]
        for line, message in cases:
            with self.subTest(line=line[:8]):
                result = Run(self).script(line + "\n")
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.splitlines(), [message])


class StartToTitleTest(unittest.TestCase):
    """The canonical script from start to the title, on two phones."""

    def play(self, frame, version="1.0"):
        run = Run(self)
        server = VersionServer(self, version)
        result = run.script(script_text("start_to_title.tks"), "--frame", frame, "--version-url", server.url)
        self.assertEqual(result.returncode, 0, result.stderr)
        return run

    def test_the_apps_own_version_offers_no_update(self):
        run = self.play("720x1280", version="1.5")
        disclaimer = layer_of(run.json("menseki.json"))
        self.assertIsNone(find(disclaimer, "versionAlert"))
        self.assertIsNone(find(disclaimer, "loading"))
        self.assertTrue(agree_button(disclaimer)["enabled"])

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

    def test_on_android_consent_asked_under_the_launch_picture_waits_for_it_to_go(self):
        run = Run(self)
        # A check answered at once: both runs hold the same scene when the host asks.
        android = ("--platform", "android", "--version-url", VersionServer(self, "1.0").url)
        result = run.script("wait 0.5\nhost consent\ndump under.json\nwait 3\ndump shown.json\n", *android)
        self.assertEqual(result.returncode, 0, result.stderr)
        # The dialog's index changes when the launch picture goes.
        under, shown = (path_to(layer_of(run.json(name)), "consentMenu") + "/#1"
                        for name in ("under.json", "shown.json"))
        # A tap on the launch picture lands where the hidden dialog's agree is.
        result = run.script(f"wait 0.5\nhost consent\ntap {under}\nstore blind.json\n"
                            f"wait 3\ntap {shown}\nstore seen.json\n", *android)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotEqual(run.json("blind.json").get("DESKTOP_CONSENT_STATUS"), 2)
        self.assertEqual(run.json("seen.json")["DESKTOP_CONSENT_STATUS"], 2)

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


class DisclaimerDialogsTest(unittest.TestCase):
    """Start to the end of the program through every dialog of the start:
    the loading overlay while a slow server is asked for the version, the
    update offer for 1.6, the host's consent dialog over it, the title, and
    the back key that ends the program."""

    def play(self, frame, lang):
        run = Run(self)
        server = VersionServer(self, "1.6", delay=1.0)
        result = run.script(script_text("update_consent_exit.tks"), "--frame", frame, "--lang", lang,
                            "--version-url", server.url)
        self.assertEqual(result.returncode, 0, result.stderr)
        run.keep_shots(f"{type(self).__name__}/{frame}-{lang}")
        return run, result

    def test_english_on_a_720x1280_phone(self):
        run, result = self.play("720x1280", "en")
        for shot in ("loading.png", "update.png", "consent.png", "disclaimer.png", "title.png"):
            self.assertEqual(png_size(run.path(shot)), (720, 1280), shot)

        loading = layer_of(run.json("loading.json"))
        self.assertIsNotNone(find(loading, "loadingObject"))
        self.assertIsNone(find(loading, "containerLayer"), "no disclaimer before the answer")

        update = layer_of(run.json("update.json"))
        self.assertIsNone(find(update, "loading"))
        dialog = find(update, "versionAlert")
        self.assertEqual(find(dialog, "alertTitleLabel")["text"], "Notice")
        self.assertEqual(find(dialog, "alertTextLabel")["text"],
                         "The latest version of this application exists.\nWould you like to upgrade this application?")
        self.assertEqual([b["enabled"] for b in menu_items(dialog, "alertMenu")], [True, True])
        self.assertFalse(agree_button(update)["enabled"])

        consent = layer_of(run.json("consent.json"))
        self.assertEqual(len(menu_items(consent, "consentMenu")), 3)
        self.assertEqual([b["enabled"] for b in menu_items(find(consent, "versionAlert"), "alertMenu")],
                         [False, False], "the waiting dialog is off while consent is asked")
        consented = layer_of(run.json("consented.json"))
        self.assertIsNone(find(consented, "consentMenu"))
        self.assertEqual([b["enabled"] for b in menu_items(find(consented, "versionAlert"), "alertMenu")],
                         [True, True])
        self.assertFalse(agree_button(consented)["enabled"])

        disclaimer = layer_of(run.json("disclaimer.json"))
        self.assertIsNone(find(disclaimer, "versionAlert"))
        self.assertTrue(agree_button(disclaimer)["enabled"])
        opened = [line for line in result.stderr.splitlines() if line.startswith("open: ")]
        self.assertEqual(len(opened), 1, result.stderr)
        self.assertTrue(opened[0].startswith("open: https://play.google.com/store/apps/details?id="), opened[0])

        self.assertEqual(run.json("title.json")["scene"], "titleScene")
        self.assertEqual(run.json("store.json")["DESKTOP_CONSENT_STATUS"], 2)
        self.assertTrue(result.stderr.splitlines()[-1].endswith(
            ": key back: the game ended the app; the rest of the script did not run"), result.stderr)

    def test_japanese_on_an_extra_long_phone(self):
        run, _ = self.play("1080x2340", "ja")
        self.assertEqual(png_size(run.path("update.png")), (1080, 2340))
        dialog = find(layer_of(run.json("update.json")), "versionAlert")
        self.assertEqual(find(dialog, "alertTitleLabel")["text"], "お知らせ")
        self.assertEqual(find(dialog, "alertTextLabel")["text"],
                         "当アプリの最新バージョンがリリースされています。\nバージョンアップしますか?")


class ThreeMissionGameTest(unittest.TestCase):
    """A whole game of four players, every mission completed, from the title
    to the ranking and back, on a device that holds three earlier results."""

    def test_the_new_record_ranks_first(self):
        run = Run(self)
        self.assertEqual(run.script("wait 0.1\n").returncode, 0)
        earlier = ["Old Guard_005_000400", "Tortoises_003_000250", "Hares_002_000100"]
        run.set_records({f"KEY_RESULTS_{i}": record for i, record in enumerate(earlier)})
        result = run.script(script_text("three_missions.tks"), "--seed", "7",
                            "--version-url", VersionServer(self, "1.0").url)
        self.assertEqual(result.returncode, 0, result.stderr)
        run.keep_shots(type(self).__name__)
        shots = sorted(name for name in os.listdir(run.dir) if name.endswith(".png"))
        self.assertEqual(len(shots), 10, shots)
        for shot in shots:
            self.assertEqual(png_size(run.path(shot)), (720, 1280), shot)

        prepared = find(layer_of(run.json("prepared.json")), "prepSprt")
        self.assertEqual([child["text"] for child in children(prepared)], ["Passers", "4", "3", "90"])

        # Each briefing numbers its mission of three; each from-hand is where
        # the mission before left the phone.
        previous_to_hand = None
        for number in (1, 2, 3):
            briefing = layer_of(run.json(f"mission{number}.json"))
            self.assertEqual(digits_of(briefing, [f"mission{i}Sprt" for i in range(3)]), number)
            self.assertEqual(digits_of(briefing, [f"mission{i}Sprt" for i in range(3, 6)]), 3)
            from_hand = find(briefing, "fromAHandImgSprt")["frame"]
            if previous_to_hand:
                self.assertEqual(from_hand, previous_to_hand)
            previous_to_hand = find(briefing, "toBHandImgSprt")["frame"]

        completed = layer_of(run.json("completed1.json"))
        self.assertIn("04play_completed.png", [n.get("frame") for n in children(find(completed, "playAreaSprt"))])
        self.assertEqual(frames_of(menu_items(completed, "mainMenu")[0])[0], "04play_nextbtn.png")
        last = layer_of(run.json("completed3.json"))
        self.assertEqual(frames_of(menu_items(last, "mainMenu")[0])[0], "04play_endbtn.png")

        shown = layer_of(run.json("result.json"))
        self.assertEqual(find(shown, "resultSprt")["frame"], "04play_result_accomplished.png")
        self.assertEqual([find(shown, f"mission{i}Label")["text"] for i in range(3)],
                         ["001 COMPLETED", "002 COMPLETED", "003 COMPLETED"])
        self.assertEqual(find(shown, "teamNameLabel")["text"], "Passers")
        self.assertEqual(find(shown, "playerLabel")["text"], "004")
        seconds_left, total = find(shown, "timeLeftLabel")["text"].split(" / ")
        self.assertEqual(total, "090s")
        seconds_left = int(seconds_left.rstrip("s"))
        self.assertGreater(seconds_left, 60)
        score = digits_of(shown, [f"score{i}Sprt" for i in range(6)])
        # 10 a mission, 5 a second left (truncated), 100 for all, 10 × level 2.
        self.assertGreaterEqual(score, 30 + 5 * seconds_left + 100 + 20)
        self.assertLess(score, 30 + 5 * (seconds_left + 1) + 100 + 20)
        self.assertEqual(find(shown, "topScoreLabel")["text"], f"{score:06d}")

        store = run.json("store.json")
        self.assertEqual(results_records(store),
                         [f"Passers_004_{score:06d}", *earlier] + [EMPTY_RECORD] * 6)
        self.assertEqual(sorted(key for key in store if key.startswith("KEY_RESULTS_")),
                         sorted(f"KEY_RESULTS_{i}" for i in range(10)))
        self.assertEqual(store["KEY_TEAM_NAME"], "Passers")
        self.assertEqual(store["TEAM_PLAYERS_KEY"], 4)

        ranking = layer_of(run.json("ranking.json"))
        rows = [(find(ranking, f"team{i}Label")["text"], find(ranking, f"player{i}Label")["text"],
                 find(ranking, f"score{i}Label")["text"]) for i in range(4)]
        self.assertEqual(rows, [("Passers", "004", f"{score:06d}"), ("Old Guard", "005", "000400"),
                                ("Tortoises", "003", "000250"), ("Hares", "002", "000100")])


class DrawOnDemandTest(unittest.TestCase):
    """Headless, frames are drawn only for a screenshot; with
    --draw-every-frame every frame is drawn, as a window draws. A whole game
    must not tell the two apart: the same dumps, store and screenshots."""

    def test_a_whole_game_is_the_same_drawn_on_demand_or_every_frame(self):
        server = VersionServer(self, "1.0")
        outputs = []
        for extra in ((), ("--draw-every-frame",)):
            run = Run(self)
            result = run.script(script_text("three_missions.tks"), "--seed", "7", "--version-url", server.url,
                                *extra)
            self.assertEqual(result.returncode, 0, result.stderr)
            files = {}
            for name in sorted(os.listdir(run.dir)):
                if name.endswith((".json", ".png")):
                    with open(run.path(name), "rb") as f:
                        files[name] = f.read()
            outputs.append(files)
        on_demand, every_frame = outputs
        self.assertEqual(sorted(on_demand), sorted(every_frame))
        self.assertGreaterEqual(len([name for name in on_demand if name.endswith(".json")]), 8)
        for name in on_demand:
            self.assertEqual(on_demand[name], every_frame[name], name)


class FailedMissionTest(unittest.TestCase):
    """A strong tilt rolls the ball into a wall: the mission fails, the game
    goes on, and the result counts the failure."""

    def test_a_burst_mission_and_a_completed_one(self):
        run = Run(self)
        result = run.script(script_text("failed_mission.tks"), "--seed", "3",
                            "--version-url", VersionServer(self, "1.0").url)
        self.assertEqual(result.returncode, 0, result.stderr)
        run.keep_shots(type(self).__name__)

        burst = layer_of(run.json("burst.json"))
        area = find(burst, "playAreaSprt")
        shown = {n.get("frame"): n for n in children(area) if n["visible"]}
        self.assertIn("04play_failed.png", shown)
        self.assertIn("04play_bomb.png", shown)
        ball = next(n for frame, n in shown.items() if frame.startswith("ball_") and "aura" not in frame)
        # The ball stopped at the right-hand wall (16 units thick), where the burst is.
        self.assertGreaterEqual(ball["x"] + ball["width"] / 2, area["width"] - 16)
        self.assertEqual((shown["04play_bomb.png"]["x"], shown["04play_bomb.png"]["y"]), (ball["x"], ball["y"]))
        self.assertEqual(frames_of(menu_items(burst, "mainMenu")[0])[0], "04play_nextbtn.png")
        self.assertEqual(digits_of(layer_of(run.json("mission2.json")), [f"mission{i}Sprt" for i in range(3)]), 2)

        shown = layer_of(run.json("result.json"))
        self.assertEqual(find(shown, "resultSprt")["frame"], "04play_result_failed.png")
        self.assertEqual([find(shown, f"mission{i}Label")["text"] for i in range(2)],
                         ["001 FAILED", "002 COMPLETED"])
        seconds_left = int(find(shown, "timeLeftLabel")["text"].split("s / ")[0])
        score = digits_of(shown, [f"score{i}Sprt" for i in range(6)])
        # One mission completed, no bonus, level 2.
        self.assertGreaterEqual(score, 10 + 5 * seconds_left + 20)
        self.assertLess(score, 10 + 5 * (seconds_left + 1) + 20)
        self.assertEqual(results_records(run.json("store.json")),
                         [f"Super Team_003_{score:06d}"] + [EMPTY_RECORD] * 9)


class SwayTest(unittest.TestCase):
    """The hand-over's sway, asked for headless: with no tilt at all the ball
    reaches a wall within a few seconds of "Go"; without --sway it stays."""

    SCRIPT = "\n".join([
        "wait 1", "tap containerLayer/mensekiMenu/#0", "wait 0.6", "tap containerLayer/playMenu/#0",
        "wait 0.6", "tap #4/howmanyMenu/#1", "tap okMenu/#0", "tap okMenu/#0", "wait 0.6",
        "expect-scene missionScene", "tap okMenu/#0", "wait 6.2", "expect-scene mainScene",
        "wait 6", "dump after.json", ""])

    def test_the_sway_bursts_a_ball_left_alone_and_is_off_unless_asked(self):
        for args, bursts in ((["--sway"], True), ([], False)):
            with self.subTest(args=args):
                run = Run(self)
                result = run.script(self.SCRIPT, "--seed", "3", *args,
                                    "--version-url", VersionServer(self, "1.0").url)
                self.assertEqual(result.returncode, 0, result.stderr)
                area = find(layer_of(run.json("after.json")), "playAreaSprt")
                shown = {n.get("frame") for n in children(area) if n["visible"]}
                self.assertEqual("04play_bomb.png" in shown, bursts, shown)


class TeamNameTest(unittest.TestCase):
    """Team names typed into the set-up's text field, in Japanese."""

    def test_low_lines_become_full_width_and_a_wide_name_is_drawn_smaller(self):
        run = Run(self)
        result = run.script(script_text("team_names.tks"), "--lang", "ja",
                            "--version-url", VersionServer(self, "1.0").url)
        self.assertEqual(result.returncode, 0, result.stderr)
        run.keep_shots(type(self).__name__)

        def field(dump):
            return children(find(layer_of(run.json(dump)), "editBaseSprt"))[0]

        def panel_name(dump):
            return find(layer_of(run.json(dump)), "teamNameLabel")

        self.assertEqual(field("low-lines.json")["text"], "a＿b＿c")
        self.assertEqual(run.json("low-lines-store.json")["KEY_TEAM_NAME"], "a＿b＿c")
        self.assertEqual((panel_name("low-lines-prepared.json")["text"],
                          panel_name("low-lines-prepared.json")["fontSize"]), ("a＿b＿c", 24))
        self.assertEqual(field("again.json")["text"], "a＿b＿c")

        wide = "東京タワー探検隊だよ"  # ten characters: the eleventh typed did not fit
        self.assertEqual(field("wide.json")["text"], wide)
        self.assertEqual(run.json("wide-store.json")["KEY_TEAM_NAME"], wide)
        label = panel_name("wide-prepared.json")
        self.assertEqual(label["text"], wide)
        # Ten full-width characters fit the 150-unit box at 15 units or less.
        self.assertLessEqual(label["fontSize"], 15)
        self.assertGreaterEqual(label["fontSize"], 12)
        self.assertEqual((label["width"], label["height"]), (150, 40))
        for shot in ("low-lines-prepared.png", "wide-entry.png", "wide-prepared.png"):
            self.assertEqual(png_size(run.path(shot)), (720, 1280), shot)


class Session:
    """A program run fed one command at a time (--script -), so that the
    driver reads a dump, finds the node it wants by name and acts on it."""

    def __init__(self, case, run, *args, shots):
        self.run, self.shots, self.taken = run, shots, []
        self.log = open(run.path("stderr.txt"), "w", encoding="utf-8")
        case.addCleanup(self.log.close)
        self.process = subprocess.Popen([BINARY, "--script", "-", "--data-dir", run.data, *args], cwd=run.dir,
                                        env=headless_env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self.log, text=True)
        case.addCleanup(self.close)

    def do(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().rstrip("\n")
        if answer != "ok":
            raise AssertionError(f"{command}: {answer or 'the program ended'}")

    def wait(self, seconds):
        self.do(f"wait {seconds}")

    def wait_for(self, name, limit=10.0):
        """Waits until a node called name is shown: the version server's
        answer takes real time, more of it on a busy machine."""
        waited = 0.0
        while path_to(self.layer(), name) is None:
            if waited >= limit:
                raise AssertionError(f'no node "{name}" after {limit} s')
            self.wait(0.1)
            waited += 0.1

    def layer(self):
        self.do("dump now.json")
        return layer_of(self.run.json("now.json"))

    def path(self, name, *steps):
        layer = self.layer()
        found = path_to(layer, name)
        if found is None:
            raise AssertionError(f'no node "{name}" in the scene "{layer["name"]}"')
        return "/".join([found, *steps])

    def tap(self, name, *steps):
        self.do("tap " + self.path(name, *steps))

    def shot(self, name, scene=None, shows=None):
        """A screenshot, once the scene is the one meant and, if given, the
        node called shows (a dialog, say) is there."""
        if scene:
            self.do("expect-scene " + scene)
        if shows and path_to(self.layer(), shows) is None:
            raise AssertionError(f'{name}: no node "{shows}" is shown')
        self.do("screenshot " + os.path.join(self.shots, name + ".png"))
        self.taken.append(name)

    def scroll(self):
        """Drags the first scroll view's content up by most of its height,
        near its left edge (away from its buttons), and lets it settle."""
        view = next(node for node in walk(self.layer()) if node["type"] == "ScrollView")
        x = view["worldX"] + 0.04 * view["width"]
        bottom, top = view["worldY"] + 0.85 * view["height"], view["worldY"] + 0.15 * view["height"]
        self.do(f"drag {x:.1f} {top:.1f} {x:.1f} {bottom:.1f} 0.3")
        self.wait(1.2)

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()


@unittest.skipUnless(os.environ.get("TK_SCREEN_TOUR"), "the screenshot tour runs on request: TK_SCREEN_TOUR=1")
class ScreenTour(unittest.TestCase):
    """Every screen and dialog on three phones and in both languages, as
    screenshots to look at: SHOTS/ScreenTour/FRAME-LANG/NN-screen.png. Slow
    (a few minutes of drawing), so it runs only on request: the CTest label
    "visual" (configured with TK_VISUAL_TESTS=ON), or tools/screens.sh."""

    # TK_TOUR_FRAMES=1080x2340 TK_TOUR_LANGS=ja narrow the tour down.
    FRAMES = os.environ.get("TK_TOUR_FRAMES", "720x1280,1080x2340,1536x2048").split(",")
    LANGS = os.environ.get("TK_TOUR_LANGS", "en,ja").split(",")
    NAMES = {"en": ("a_b_c", "Passers"), "ja": ("東京タワー探検隊だよ", "ひよこ組")}

    def test_every_screen(self):
        root = os.path.join(SHOTS or tempfile.gettempdir(), "ScreenTour")
        for frame in self.FRAMES:
            for lang in self.LANGS:
                shutil.rmtree(os.path.join(root, f"{frame}-{lang}"), ignore_errors=True)
        plays = [(tour, frame, lang) for frame in self.FRAMES for lang in self.LANGS
                 for tour in (self.start_and_play, self.time_over, self.all_completed, self.damaged_result)]
        with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
            jobs = [pool.submit(self.take, root, *play) for play in plays]
            taken = [job.result() for job in jobs]  # re-raises a failed run
        for (tour, frame, lang), names in zip(plays, taken):
            width, height = map(int, frame.split("x"))
            for name in names:
                self.assertEqual(png_size(os.path.join(root, f"{frame}-{lang}", name + ".png")), (width, height))
        print(f"\nscreenshots: {root}", file=sys.stderr)

    def take(self, root, tour, frame, lang):
        shots = os.path.join(root, f"{frame}-{lang}")
        os.makedirs(shots, exist_ok=True)
        run = Run(self)
        try:
            return tour(run, shots, frame, lang)
        except AssertionError as error:
            raise AssertionError(f"{tour.__name__} on {frame} in {lang}: {error}") from None

    def session(self, run, shots, frame, lang, *args):
        return Session(self, run, "--frame", frame, "--lang", lang, "--seed", "5", *args, shots=shots)

    def agree(self, play):
        play.wait_for("mensekiMenu")
        play.tap("mensekiMenu", "#0")
        play.wait(0.6)

    def set_up(self, play, players):
        """From the title through the team set-up to the first briefing."""
        play.tap("playMenu", "#0")
        play.wait(0.6)
        play.tap("howmanyMenu", f"#{players - 2}")
        play.tap("okMenu", "#0")
        play.tap("okMenu", "#0")
        play.wait(0.6)

    def start_play(self, play):
        """From a briefing to the live ball."""
        play.tap("okMenu", "#0")
        play.wait(6.2)

    def complete(self, play):
        play.do("tilt 0.1 0.06")
        play.wait(0.5)
        play.do("tilt -0.1 -0.06")
        play.wait(0.5)
        play.do("tilt 0 0")
        play.tap("mainMenu", "#0")

    def start_and_play(self, run, shots, frame, lang):
        """The start with its dialogs, the title, the how-to, the set-up with
        its alerts, a briefing, a mission completed and one burst, the
        result, the ranking and the settings with the privacy block."""
        server = VersionServer(self, "1.6", delay=1.0)
        play = self.session(run, shots, frame, lang, "--version-url", server.url)
        play.wait(0.3)
        play.shot("01-loading", "mensekiScene", shows="loading")
        play.wait_for("versionAlert")
        play.shot("02-update-dialog")
        play.do("host consent")
        play.shot("03-consent-dialog", shows="consentMenu")
        play.tap("consentMenu", "#1")
        play.tap("alertMenu", "#0")
        play.shot("04-disclaimer", shows="mensekiMenu")
        play.do("key back")
        play.shot("05-exit-dialog", shows="alert")
        play.do("key back")
        self.agree(play)
        play.shot("06-title", "titleScene")

        play.tap("titleMenu", "#0")
        play.wait(0.6)
        play.shot("07-howto", "howtoScene")
        play.scroll()
        play.shot("08-howto-scrolled")
        play.tap("howtoMenu", "#1")
        play.wait(0.6)
        play.shot("09-setup", "howmanyScene")
        play.tap("okMenu", "#0")
        play.shot("10-head-count-alert", shows="selectNumAlert")
        play.do("key back")
        play.tap("editBaseSprt", "#0")
        for _ in range(10):
            play.do("key delete")
        play.do("key enter")
        play.tap("howmanyMenu", "#1")
        play.tap("okMenu", "#0")
        play.shot("11-team-name-alert", shows="inputNameAlert")
        play.do("key back")
        long_name, _ = self.NAMES[lang]
        play.tap("editBaseSprt", "#0")
        play.do("text " + long_name)
        play.do("key enter")
        play.shot("12-setup-filled")
        play.tap("okMenu", "#0")
        play.shot("13-prepared", shows="prepSprt")
        play.tap("okMenu", "#0")
        play.wait(0.6)
        play.shot("14-briefing", "missionScene")
        play.tap("topMenu", "#0")
        play.shot("15-briefing-abort-dialog", shows="alert")
        play.do("key back")

        play.tap("okMenu", "#0")
        play.wait(1.2)
        play.shot("16-ready", "mainScene")
        # The buttons wait for the count-down; the back key asks to abort.
        play.do("key back")
        play.shot("17-play-abort-dialog", shows="alert")
        play.do("key back")
        play.wait(2.6)
        play.shot("18-get")
        play.wait(1)
        play.shot("19-set")
        play.wait(1)
        play.shot("20-go")
        play.wait(1.1)
        play.do("tilt 0.12 0.08")
        play.wait(0.6)
        play.shot("21-play")
        play.do("tilt -0.12 -0.08")
        play.wait(0.6)
        play.do("tilt 0 0")
        play.tap("mainMenu", "#0")
        play.shot("22-completed")
        play.tap("mainMenu", "#0")
        play.wait(0.6)
        play.shot("23-briefing-2", "missionScene")
        self.start_play(play)
        play.do("tilt -3 2")
        play.wait(1.2)
        play.shot("24-burst")
        play.do("tilt 0 0")
        play.tap("mainMenu", "#0")
        play.wait(0.6)
        play.shot("25-result-failed", "resultScene", shows="resultSprt")
        play.tap("endMenu", "#0")
        play.wait(0.6)
        play.shot("26-ranking", "rankingScene", shows="team0Label")
        play.tap("topMenu", "#0")
        play.wait(0.6)
        play.tap("titleMenu", "#1")
        play.wait(0.6)
        play.shot("27-settings-privacy", "settingScene", shows="privacyMenu")
        play.scroll()
        play.shot("28-settings-privacy-scrolled")
        return play.taken

    def time_over(self, run, shots, frame, lang):
        """Settings without the privacy block, the ranking's error dialog on a
        damaged record, and a mission that runs out of time."""
        self.assertEqual(run.program("--script", "-", "--data-dir", run.data, stdin="").returncode, 0)
        run.set_records({"KEY_RESULTS_4": "damaged"})
        play = self.session(run, shots, frame, lang, "--consent-status", "1",
                            "--version-url", VersionServer(self, "1.0").url)
        self.agree(play)
        play.tap("titleMenu", "#1")
        play.wait(0.6)
        play.shot("30-settings", "settingScene", shows="settingMenu")
        play.tap("backMenu", "#0")
        play.wait(0.6)
        play.tap("titleMenu", "#2")
        play.wait(0.6)
        play.shot("31-ranking-error-dialog", "rankingScene", shows="alert")
        play.tap("alertMenu", "#0")
        play.wait(0.6)
        self.set_up(play, 2)
        self.start_play(play)
        play.wait(28.9)
        play.shot("32-last-second")
        play.wait(1)
        play.shot("33-time-over", "mainScene")
        play.tap("mainMenu", "#0")
        play.wait(0.6)
        play.shot("34-result-time-over", "resultScene", shows="resultSprt")
        return play.taken

    def all_completed(self, run, shots, frame, lang):
        """A short game completed: the accomplished result and a ranking."""
        _, name = self.NAMES[lang]
        play = self.session(run, shots, frame, lang, "--version-url", VersionServer(self, "1.0").url)
        self.agree(play)
        play.tap("playMenu", "#0")
        play.wait(0.6)
        play.tap("editBaseSprt", "#0")
        for _ in range(10):
            play.do("key delete")
        play.do("text " + name)
        play.do("key enter")
        play.tap("howmanyMenu", "#9")
        play.tap("okMenu", "#0")
        play.shot("40-prepared-eleven", "howmanyScene", shows="prepSprt")
        play.tap("okMenu", "#0")
        play.wait(0.6)
        self.start_play(play)
        self.complete(play)
        play.tap("topMenu", "#0")
        play.shot("41-completed-abort-dialog", "mainScene", shows="alert")
        play.do("key back")
        play.tap("mainMenu", "#0")
        play.wait(0.6)
        play.shot("42-briefing-2-of-10", "missionScene")
        play.tap("topMenu", "#0")
        play.tap("alertMenu", "#1")
        play.wait(0.6)
        self.set_up(play, 2)
        self.start_play(play)
        self.complete(play)
        play.tap("mainMenu", "#0")
        play.wait(0.6)
        play.shot("43-result-accomplished", "resultScene", shows="resultSprt")
        play.tap("endMenu", "#0")
        play.wait(0.6)
        play.shot("44-ranking", "rankingScene", shows="team0Label")
        return play.taken

    def damaged_result(self, run, shots, frame, lang):
        """A result that cannot be stored: the result's error dialog."""
        self.assertEqual(run.program("--script", "-", "--data-dir", run.data, stdin="").returncode, 0)
        run.set_records({"KEY_RESULTS_9": "damaged"})
        play = self.session(run, shots, frame, lang, "--version-url", VersionServer(self, "1.0").url)
        self.agree(play)
        self.set_up(play, 2)
        self.start_play(play)
        self.complete(play)
        play.tap("mainMenu", "#0")
        play.wait(0.6)
        play.shot("50-result-error-dialog", "resultScene", shows="alert")
        return play.taken


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]], verbosity=2)
