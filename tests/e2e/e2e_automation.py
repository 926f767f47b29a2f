#!/usr/bin/python3
"""End-to-end tests of the tindrakel program: the automation.

The automation: script mistakes, failed writes, oversized lines, and
commands answered on standard input.

    TINDRAKEL=build/desktop/tindrakel tests/e2e/e2e_automation.py [TestClass ...]
"""

import os
import subprocess
import unittest

from e2e_support import BINARY, TIMEOUT, headless_env, layer_of, path_to, Run, main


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
            # One answer for every line, so a driver never waits for one that is not coming.
            self.assertEqual(ask("# a comment"), "ok")
            self.assertEqual(ask(""), "ok")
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


if __name__ == "__main__":
    main()
