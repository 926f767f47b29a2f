#!/usr/bin/python3
"""End-to-end tests of the tindrakel program: play.

Play: whole games to the ranking, a seed's missions, a burst mission, the
team names typed in the set-up, and a game drawn on demand or every frame.

    TINDRAKEL=build/desktop/tindrakel tests/e2e/e2e_play.py [TestClass ...]
"""

import os
import unittest

from e2e_support import (
    DEMO, png_size, children, layer_of, find, menu_items, frames_of, digits_of, results_records,
    EMPTY_RECORD, script_text, Run, TO_TITLE, VersionServer, main,
)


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


if __name__ == "__main__":
    main()
