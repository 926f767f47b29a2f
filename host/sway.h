// The hand-over's sway, for hosts without a real motion sensor: while a
// mission runs, the phone passing from hand to hand leans by itself, as it
// would in players' hands, and the player steadies it with the controls.
// A smooth, seeded disturbance: the lean drifts from one random point to
// the next every kSwayStepSeconds, its direction turning slowly, so that
// left alone it carries the ball into a wall within a few seconds. Pure
// arithmetic, in the engine's axes in g (see tilt_shape.h).
#pragma once
#include <array>
#include <cstdint>

#include "host/tilt_shape.h"

namespace host {

// What makes a hand-over hard: the game level, the part of the body the
// phone goes round (1 to 8, necks first, legs last; 0 none) and the mission.
struct SwayChallenge {
  int level = 1;
  int goBy = 0;
  int mission = 1;
};

// How far the sway leans at most, in g.
double swayStrength(const SwayChallenge& challenge);

inline constexpr double kSwayStepSeconds = 0.8;
// From "Go" the sway grows to its strength over this long.
inline constexpr double kSwayOnsetSeconds = 0.5;

class Sway {
 public:
  // The same seed and challenge give the same sway.
  Sway(uint64_t seed, const SwayChallenge& challenge);
  // The lean `seconds` after the mission's "Go".
  Tilt2 at(double seconds) const;

 private:
  static constexpr int kPoints = 64;  // then the path repeats
  std::array<Tilt2, kPoints> points_{};
};

}  // namespace host
