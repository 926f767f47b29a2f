#!/usr/bin/python3
"""End-to-end tests of the tindrakel program: start-up.

Start-up: the command line, the settings folder, the disclaimer and its
dialogs, the version check, the title, and what the host asks for and offers
there (consent, opened addresses, the back key).

    TINDRAKEL=build/desktop/tindrakel tests/e2e/e2e_startup.py [TestClass ...]
"""

import unittest

from e2e_support import (
    headless_env, png_size, children, layer_of, path_to, find, menu_items, agree_button, script_text, Run, TO_TITLE,
    VersionServer, MANUAL_PAGE, main,
)


class HelpAndVersionTest(unittest.TestCase):
    def test_help_lists_every_option(self):
        run = Run(self).program("--help")
        self.assertEqual(run.returncode, 0)
        for option in ("--help", "--version", "--frame WxH", "--lang ja|en", "--data-dir DIR",
                       "--platform android|desktop", "--headless", "--script FILE", "--version-url URL",
                       "--ca-file FILE", "--seed N", "--consent-status N", "--assets DIR", "--verbose"):
            self.assertIn(option, run.stdout)

    def test_manual_page_describes_the_options_of_the_help(self):
        run = Run(self).program("--help")
        helped = {line.split()[0] for line in run.stdout.splitlines() if line.startswith("  --")}
        # The page's OPTIONS section: each entry is a .TP, then a line such as
        # `.BI \-\-frame " W" x H` naming the option.
        with open(MANUAL_PAGE, encoding="utf-8") as f:
            lines = f.read().split(".SH OPTIONS\n", 1)[1].split("\n.SH ", 1)[0].splitlines()
        described = {after.split()[1].replace("\\-", "-") for tp, after in zip(lines, lines[1:]) if tp == ".TP"}
        self.assertGreater(len(helped), 10, run.stdout)
        self.assertEqual(described, helped)

    def test_version(self):
        run = Run(self).program("--version")
        self.assertEqual((run.returncode, run.stdout), (0, "tindrakel 1.5\n"))

    def test_version_loads_neither_libcurl_nor_sdl_mixer(self):
        # They are opened with the first transfer and the first sound.
        run = Run(self).program("--version", env=headless_env(LD_DEBUG="libs"))
        self.assertEqual(run.returncode, 0)
        loaded = [line.rsplit("/", 1)[-1] for line in run.stderr.splitlines() if "calling init: " in line]
        self.assertIn("libSDL2-2.0.so.0", loaded)
        self.assertEqual([name for name in loaded if name.startswith(("libcurl", "libSDL2_mixer"))], [])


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
        answers = result.stdout.splitlines()
        self.assertEqual(answers[:4], ["ok"] * 4)
        # Nothing reached a file, and the store says so.
        self.assertTrue(answers[4].startswith('error: the settings file does not hold "KEY_GAME_LEVEL", '),
                        answers[4])
        self.assertIn("KEY_TEAM_NAME", run.json("store.json")["unsaved"])
        said = [line for line in result.stderr.splitlines() if "settings" in line]
        self.assertEqual(said, [f"tindrakel: cannot keep the settings in {blocker} (Not a directory); "
                                "nothing is saved this run"], result.stderr)
        self.assertEqual(run.json("store.json")["KEY_TEAM_NAME"], "Super Team", "the game plays on defaults")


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
        self.assertNotIn("did not run", result.stderr)

    def test_japanese_on_an_extra_long_phone(self):
        run, _ = self.play("1080x2340", "ja")
        self.assertEqual(png_size(run.path("update.png")), (1080, 2340))
        dialog = find(layer_of(run.json("update.json")), "versionAlert")
        self.assertEqual(find(dialog, "alertTitleLabel")["text"], "お知らせ")
        self.assertEqual(find(dialog, "alertTextLabel")["text"],
                         "当アプリの最新バージョンがリリースされています。\nバージョンアップしますか?")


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

    def test_the_back_key_on_the_title_ends_the_program(self):
        ended = Run(self).script(TO_TITLE + "key back\n")
        self.assertEqual(ended.returncode, 0, ended.stderr)
        self.assertNotIn("did not run", ended.stderr)
        # A check after it never ran, so the script cannot pass.
        cut_short = Run(self).script(TO_TITLE + "key back\nexpect-scene never\n")
        self.assertEqual(cut_short.returncode, 1, cut_short.stderr)
        self.assertEqual(cut_short.stderr.splitlines()[-1],
                         "6: key back: the game ended the app; the rest of the script did not run")


if __name__ == "__main__":
    main()
