#!/usr/bin/python3
"""End-to-end tests of the tindrakel program: the desktop window.

The desktop program in a window: what it prints, its minimum size, icon and
place, full screen with and without a window manager, and what it says
without a display.

    TINDRAKEL=build/desktop/tindrakel tests/e2e/e2e_desktop.py [TestClass ...]
"""

import os
import shutil
import struct
import subprocess
import time
import unittest

from PIL import Image

from e2e_support import BINARY, SHOTS, TIMEOUT, headless_env, Run, VersionServer, main

SCREEN = (0, 0, 1280, 1024)


class Display:
    """An X server of its own (Xvfb) for the tests that need a real window,
    bare or with a light window manager (openbox) framing the windows."""

    def __init__(self, case, window_manager=False):
        if not shutil.which("Xvfb"):
            case.skipTest("no Xvfb (tools/setup.sh installs it)")
        tools = ["xdotool", "xwininfo", "xwd"] + (["openbox", "xprop"] if window_manager else [])
        missing = [tool for tool in tools if not shutil.which(tool)]
        if missing and (window_manager or case.needs_tools):
            case.skipTest(f"no {', '.join(missing)} (tools/setup.sh installs them)")
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                        "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.name = ":" + f.readline().strip()
        case.addCleanup(self.close)
        self.manager = None
        if window_manager:
            self.manager = subprocess.Popen(["openbox"], env=self.env(), stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + 30
            while "window id" not in self.tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"):
                if time.monotonic() > deadline:
                    case.fail("openbox did not start")
                time.sleep(0.1)

    def tool(self, *command):
        return subprocess.run(command, env=self.env(), capture_output=True, text=True, timeout=TIMEOUT).stdout

    def game_window(self):
        """The game's window (the first that xdotool finds by its title)."""
        return self.tool("xdotool", "search", "--name", "^Tindrakel$").split()[0]

    def geometry(self):
        """Where X shows the game's window, as (x, y, width, height)."""
        fields = {}
        for line in self.tool("xwininfo", "-id", self.game_window()).splitlines():
            key, _, value = line.strip().partition(": ")
            fields[key] = value.strip()
        return tuple(int(fields[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def press(self, key):
        """Gives the game's window the keyboard and presses `key` in it."""
        self.tool("xdotool", "windowfocus", "--sync", self.game_window(), "key", key)
        time.sleep(1)

    def picture(self):
        """What the game's window shows, read back from X (xwd)."""
        raw = subprocess.run(["xwd", "-silent", "-id", self.game_window()], env=self.env(),
                             capture_output=True, check=True, timeout=TIMEOUT).stdout
        header = struct.unpack(">25I", raw[:100])
        size, width, height, bits, stride, colours = (header[0], header[4], header[5], header[11],
                                                      header[12], header[19])
        assert bits == 32, f"the window is {bits} bits a pixel"
        start = size + colours * 12
        return Image.frombuffer("RGB", (width, height), raw[start:start + stride * height], "raw", "BGRX",
                                stride, 1)

    def env(self):
        # A sanitizer build would fail the run on what the display stack
        # (D-Bus, the GL driver SDL loads and unloads) leaves at exit; our
        # own code's leaks are checked in the headless runs and unit tests.
        asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        return {**headless_env(), "DISPLAY": self.name, "ASAN_OPTIONS": asan}

    def close(self):
        for process in filter(None, [self.manager, self.server]):
            process.terminate()
            process.wait(timeout=TIMEOUT)


class WindowCase(unittest.TestCase):
    """Runs the program in a real window on its own X server, closed as a
    desktop closes it (SIGTERM)."""

    needs_tools = False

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

    def keep(self, picture, name):
        if SHOTS:
            folder = os.path.join(SHOTS, type(self).__name__)
            os.makedirs(folder, exist_ok=True)
            picture.save(os.path.join(folder, name))

    def assertShowsTheFrame(self, picture, place):
        """The window shows the game's picture, fitted and centred, not the
        black of a window nobody drew into."""
        width, height = place[2:]
        shown = min(width / 720, height / 1280)
        left = (width - round(720 * shown)) // 2
        inside = picture.crop((left + 4, 4, width - left - 4, height - 4)).convert("L")
        dark = sum(inside.histogram()[:16]) / (inside.width * inside.height)
        self.assertLess(dark, 0.05, f"{dark:.0%} of the frame is black at {place}")


def write_placement(run, x, y, width, height, fullscreen):
    os.makedirs(run.data, exist_ok=True)
    with open(os.path.join(run.data, "window.txt"), "w", encoding="utf-8") as f:
        f.write(f"tindrakel window\nx {x}\ny {y}\nwidth {width}\nheight {height}\nfullscreen {fullscreen}\n")


def read_placement(run):
    with open(os.path.join(run.data, "window.txt"), encoding="utf-8") as f:
        return f.read().split("\n")


class WindowProgramTest(WindowCase):
    """What the program prints, and what the window tells the window manager."""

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


class FullScreenTest(WindowCase):
    """F11 with no window manager, where nobody stretches the window but the
    game itself, and under one."""

    needs_tools = True

    def setUp(self):
        if SHOTS:
            shutil.rmtree(os.path.join(SHOTS, type(self).__name__), ignore_errors=True)

    def test_without_a_window_manager_the_window_fills_the_screen_and_comes_back(self):
        display = Display(self)
        run = Run(self)
        write_placement(run, 30, 40, 400, 700, 0)
        seen = []

        def look(display):
            for key in ["", "F11", "F11", "F11"]:
                if key:
                    display.press(key)
                place = display.geometry()
                picture = display.picture()
                self.keep(picture, f"{len(seen)}-{'full' if place == SCREEN else 'window'}-{run.lang}.png")
                self.assertShowsTheFrame(picture, place)
                seen.append(place)

        for lang in ["en", "ja"]:
            run.lang = lang
            seen.clear()
            write_placement(run, 30, 40, 400, 700, 0)
            self.assertEqual(self.window(display, run, "--lang", lang, look=look)[0], 0)
            self.assertEqual(seen, [(30, 40, 400, 700), SCREEN, (30, 40, 400, 700), SCREEN])
            # Closed in full screen: the plain window's place is kept, and full screen.
            kept = read_placement(run)
            self.assertEqual(kept[1:6], ["x 30", "y 40", "width 400", "height 700", "fullscreen 1"])

        # The next run starts in full screen.
        seen.clear()
        self.assertEqual(self.window(display, run, look=lambda d: seen.append(d.geometry()))[0], 0)
        self.assertEqual(seen, [SCREEN])

    def test_under_a_window_manager_the_window_reopens_where_it_was_left(self):
        display = Display(self, window_manager=True)
        run = Run(self)
        places = []
        # The first run is centred by the game, the next ones placed from the file.
        for launch in range(4):
            self.assertEqual(self.window(display, run, look=lambda d: places.append(d.geometry()))[0], 0)
        self.assertEqual(len(set(places)), 1, places)
        self.assertNotEqual(places[0][:2], (0, 0), "the window is framed and centred")

        # Full screen and back, and a run closed in full screen.
        seen = []

        def look(display):
            for key in ["F11", "F11", "F11"]:
                display.press(key)
                place = display.geometry()
                self.assertShowsTheFrame(display.picture(), place)
                seen.append(place)

        self.assertEqual(self.window(display, run, look=look)[0], 0)
        self.assertEqual(seen, [SCREEN, places[0], SCREEN])
        self.assertEqual(self.window(display, run, look=lambda d: seen.append(d.geometry()))[0], 0)
        self.assertEqual(seen[-1], SCREEN)
        self.assertIn("fullscreen 1", read_placement(run))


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


if __name__ == "__main__":
    main()
