#!/usr/bin/python3
"""End-to-end tests of the tindrakel program: results.

Results: a new record ranked among the stored ones.

    TINDRAKEL=build/desktop/tindrakel tests/e2e/e2e_results.py [TestClass ...]
"""

import os
import unittest

from e2e_support import (
    png_size, children, layer_of, find, menu_items, frames_of, digits_of, results_records,
    EMPTY_RECORD, script_text, Run, VersionServer, main,
)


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


if __name__ == "__main__":
    main()
