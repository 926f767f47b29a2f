#!/usr/bin/python3
"""End-to-end tests of the tindrakel program: the screenshot tour.

Every screen and dialog on three phones and in two languages, as screenshots
to look at. Runs only with TK_SCREEN_TOUR=1 (tools/screens.sh).

    TINDRAKEL=build/desktop/tindrakel tests/e2e/e2e_screen_tour.py [TestClass ...]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

from e2e_support import (
    BINARY, SHOTS, TIMEOUT, headless_env, png_size, layer_of, path_to, walk, Run, VersionServer, main,
)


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
    main()
