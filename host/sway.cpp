#include "host/sway.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {
namespace {

// The lean of level 1 round the waist, in g.
constexpr double kBaseStrength = 0.18;
// Round the neck the phone barely leaves the hands; under a leg it tips.
constexpr double kGoByShare[] = {1.0, 0.8, 0.8, 1.0, 1.0, 1.0, 1.0, 1.25, 1.25};
// Each level and each later mission adds a little.
constexpr double kPerLevel = 0.03;
constexpr double kPerMission = 0.02;
constexpr double kMostMissions = 10;

// SplitMix64: well-mixed numbers from one seed.
uint64_t nextOf(uint64_t& state) {
  state += 0x9E3779B97F4A7C15ull;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A number in [0, 1).
double unitOf(uint64_t& state) { return static_cast<double>(nextOf(state) >> 11) * 0x1.0p-53; }

double smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

double swayStrength(const SwayChallenge& challenge) {
  const int goBy = std::clamp(challenge.goBy, 0, 8);
  const double level = std::max(0, challenge.level - 1);
  const double mission = std::clamp(challenge.mission - 1.0, 0.0, kMostMissions);
  return kBaseStrength * kGoByShare[goBy] * (1 + kPerLevel * level) * (1 + kPerMission * mission);
}

Sway::Sway(uint64_t seed, const SwayChallenge& challenge) {
  uint64_t state = seed ^ (static_cast<uint64_t>(challenge.mission) << 32) ^
                   static_cast<uint64_t>(challenge.goBy * 131 + challenge.level);
  const double strength = swayStrength(challenge);
  // The direction turns at most 60 degrees a step, the lean stays between
  // 60 % and all of the strength: it keeps pushing long enough to matter.
  double angle = unitOf(state) * 2 * std::numbers::pi;
  for (Tilt2& point : points_) {
    const double lean = strength * (0.6 + 0.4 * unitOf(state));
    point = {lean * std::cos(angle), lean * std::sin(angle)};
    angle += (unitOf(state) * 2 - 1) * std::numbers::pi / 3;
  }
}

Tilt2 Sway::at(double seconds) const {
  if (!(seconds > 0)) return {};
  const double steps = seconds / kSwayStepSeconds;
  const auto index = static_cast<long long>(steps);
  const double between = smooth(steps - static_cast<double>(index));
  const Tilt2& from = points_[static_cast<size_t>(index % kPoints)];
  const Tilt2& to = points_[static_cast<size_t>((index + 1) % kPoints)];
  const double onset = smooth(std::min(1.0, seconds / kSwayOnsetSeconds));
  return {onset * (from.x + (to.x - from.x) * between), onset * (from.y + (to.y - from.y) * between)};
}

}  // namespace host
