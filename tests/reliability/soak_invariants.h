// What must hold after every soak event, whatever the event was.
#pragma once
#include <string>

namespace soak {

// Empty when all hold; otherwise the first that does not, and why:
// - a game in progress (a session sized for a game) has missions = players − 1,
//   0 ≤ missions left ≤ missions, time = 30 s per mission, 0 ≤ time left ≤ time;
// - the ten stored results records all read, in non-increasing score;
// - the running scene's layer is one of the game's scenes (or a slide runs);
// - no dialog is shown twice under one name.
std::string brokenInvariant();

}  // namespace soak
