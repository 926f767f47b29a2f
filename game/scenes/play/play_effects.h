// The play screen's feedback, laid over what the play flow does and gone
// again before it matters: each effect runs for well under half a second
// and leaves every node it touched as the flow set it (place, scale, draw
// order), and the nodes it added are removed.
#pragma once
#include <string>

#include "engine/math/geometry.h"

namespace engine {
class Node;
}

namespace tindrakel::effects {

// How long the burst stays drawn above the outcome banner, and how long
// the whole burst effect runs.
inline constexpr double kBurstAboveSeconds = 0.34;
inline constexpr double kBurstSeconds = 0.36;
inline constexpr double kSpringSeconds = 0.45;
// The clock's last seconds pulse red.
inline constexpr int kHurrySeconds = 10;
inline constexpr double kPulseSeconds = 0.5;

// The ball bursting on a wall: the burst picture pops (scale, a flash)
// above the banner, pieces of the ball's aura fly off, the play area shakes.
void burstPop(engine::Node* playArea, engine::Node* bomb, const std::string& fragmentFrame);
// The outcome picture springs in to its size.
void springIn(engine::Node* picture);
// A red pulse over the clock's digits (`box`, in the clock's own
// coordinates) for one of its last seconds.
void pulseRed(engine::Node* clock, const engine::Rect& box);

}  // namespace tindrakel::effects
