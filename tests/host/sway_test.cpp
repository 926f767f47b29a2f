// The hand-over's sway as arithmetic: seeded, smooth, within its strength,
// harder under a leg than round the neck.
#include "host/sway.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using host::Sway;
using host::SwayChallenge;
using host::swayStrength;

double length(host::Tilt2 t) { return std::hypot(t.x, t.y); }

TEST(SwayShapeTest, TheSameSeedSwaysTheSameAndAnotherSwaysOtherwise) {
  const SwayChallenge challenge{2, 5, 3};
  // The last sway keeps the seed and changes only the mission, from 3 to 4, so the challenge
  // itself must feed into the shape.
  const Sway a(42, challenge), b(42, challenge), other(43, challenge), nextMission(42, {2, 5, 4});
  double apart = 0, apartNext = 0;
  // Ten seconds at 60 samples a second.
  for (int sample = 1; sample <= 600; ++sample) {
    const double t = sample / 60.0;
    EXPECT_EQ(a.at(t).x, b.at(t).x);
    EXPECT_EQ(a.at(t).y, b.at(t).y);
    // Keeps the widest gap over the whole run, because two different sways may still cross at
    // single moments.
    apart = std::max(apart, length({a.at(t).x - other.at(t).x, a.at(t).y - other.at(t).y}));
    apartNext =
        std::max(apartNext, length({a.at(t).x - nextMission.at(t).x, a.at(t).y - nextMission.at(t).y}));
  }
  EXPECT_GT(apart, 0.05);
  EXPECT_GT(apartNext, 0.05);
}

TEST(SwayShapeTest, StartsLevelGrowsSmoothlyAndStaysWithinItsStrength) {
  for (uint64_t seed : {1u, 2u, 3u, 99u}) {
    const SwayChallenge challenge{1, 7, 1};
    const Sway sway(seed, challenge);
    const double strength = swayStrength(challenge);
    EXPECT_EQ(length(sway.at(0)), 0);
    host::Tilt2 last = sway.at(0);
    double strongest = 0;
    // One minute of samples, 3600 of them, to give the sway time to reach its full strength.
    for (int sample = 1; sample <= 60 * 60; ++sample) {
      const host::Tilt2 now = sway.at(sample / 60.0);
      // No jolt: a sample leans at most a few hundredths of g further.
      EXPECT_LT(length({now.x - last.x, now.y - last.y}), 0.02) << "sample " << sample;
      // The tiny factor allows for rounding in the last digits and nothing more.
      EXPECT_LE(length(now), strength * (1 + 1e-9));
      strongest = std::max(strongest, length(now));
      last = now;
    }
    // Without this a sway that hardly moves would pass the upper limit; it has to reach four
    // fifths of its strength.
    EXPECT_GT(strongest, 0.8 * strength);
  }
}

TEST(SwayShapeTest, StrengthFollowsTheLevelThePartOfTheBodyAndTheMission) {
  const struct {
    // Each pair differs in a single field, so a failure points at the one that no longer counts.
    const char* what;
    SwayChallenge easier, harder;
  } cases[] = {
      {"round the neck, under a leg", {2, 1, 1}, {2, 8, 1}},
      {"round the neck, round the waist", {2, 2, 1}, {2, 6, 1}},
      {"level 1, level 5", {1, 4, 1}, {5, 4, 1}},
      {"the first mission, the tenth", {3, 3, 1}, {3, 3, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_LT(swayStrength(c.easier), swayStrength(c.harder));
    EXPECT_LT(swayStrength(c.harder), host::kKeyTilt) << "the keys can always lean it back";
  }
}

}  // namespace
