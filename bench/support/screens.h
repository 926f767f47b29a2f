// Bringing the scripted game to one of its screens, for benchmarks that
// measure a screen at rest (or the ball in play).
#pragma once
#include <string>

#include "bench/support/game_replay.h"
#include "engine/event/acceleration.h"

namespace bench {

// Plays from the title until the named screen takes input ("mainScene"
// waits for the ball to be live), then lets it settle for a second without
// input. False with a line on standard error when it is never reached.
bool reachScreen(GameReplay& replay, const std::string& layerName);

// The phone rocked gently, as the script does while a mission is played:
// sample i of a steady stream, and that sample delivered to the game.
engine::Acceleration gentleTiltSample(int i);
void gentleTilt(int i);

}  // namespace bench
