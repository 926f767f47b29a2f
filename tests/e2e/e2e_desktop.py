#!/usr/bin/python3
"""End-to-end tests of the tindrakel program: the desktop window.

The desktop program in a window: what it prints, its minimum size, icon and
place, and what it says without a display.

    TINDRAKEL=build/desktop/tindrakel tests/e2e/e2e_desktop.py [TestClass ...]
"""

import os
import shutil
import subprocess
import time
import unittest

from e2e_support import BINARY, TIMEOUT, headless_env, Run, VersionServer, main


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


if __name__ == "__main__":
    main()
