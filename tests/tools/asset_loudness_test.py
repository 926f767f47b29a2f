"""The loudness meter against the reference levels of ITU-R BS.1770 and its
gating, and the seven game sounds, as encoded, balanced to one loudness."""

import math
import os
import tempfile
import unittest

import numpy as np

from assets import sounds
from assets.loudness import integrated

RATE = 44100


def tone(seconds, dbfs, freq=997.0):
    t = np.arange(int(RATE * seconds)) / RATE
    return 10 ** (dbfs / 20) * np.sin(2 * math.pi * freq * t)


class LoudnessMeterTest(unittest.TestCase):
    CASES = [
        # name, signal, LUFS expected, tolerance
        ("full-scale 997 Hz sine reads -3.01", tone(3, 0), -3.01, 0.1),
        ("20 dB lower reads 20 LU lower", tone(3, -20), -23.01, 0.1),
        ("long silence after a tone is gated away", np.concatenate([tone(3, -20), np.zeros(RATE * 20)]), -23.01, 0.5),
        ("a quiet tail 30 dB down is gated away", np.concatenate([tone(3, -20), tone(6, -50)]), -23.01, 0.5),
        ("a 100 ms tone counts over one 400 ms block", tone(0.1, 0), -3.01 + 10 * math.log10(0.25), 0.2),
        # the K filter: low notes count less, high ones more
        ("100 Hz reads lower than 997 Hz", tone(3, -20, 100.0), -24.9, 0.3),
        ("10 kHz reads higher than 997 Hz", tone(3, -20, 10000.0), -19.7, 0.3),
    ]

    def test_reference_levels(self):
        for name, signal, expected, tolerance in self.CASES:
            with self.subTest(name):
                self.assertAlmostEqual(integrated(signal, RATE), expected, delta=tolerance)

    def test_silence_has_no_loudness(self):
        self.assertEqual(integrated(np.zeros(RATE), RATE), float("-inf"))


class GameSoundsTest(unittest.TestCase):
    def test_encoded_sounds_share_one_loudness_and_rewards_stand_above_it(self):
        with tempfile.TemporaryDirectory() as out, tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(out, "sounds"))
            measured = {name: (lufs, peak) for name, lufs, peak in
                        (sounds.write_sound(name, out, tmp) for name in sounds.SOUNDS)}
        for name, (lufs, peak) in measured.items():
            with self.subTest(name):
                self.assertAlmostEqual(lufs, sounds.target_of(name), delta=2.0)
                self.assertLess(peak, -0.1)
        click = measured["button41"][0]
        for reward in ("one10", "one30"):
            with self.subTest(reward):
                self.assertGreaterEqual(measured[reward][0] - click, 3.0)
                self.assertLessEqual(measured[reward][0] - click, 6.0)


if __name__ == "__main__":
    unittest.main()
