#include "bench/support/screens.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/scenes/play/main_scene.h"

namespace bench {

using testing_support::GameHarness;

bool reachScreen(GameReplay& replay, const std::string& layerName) {
  const bool reached = replay.playUntil(
      [&layerName] {
        if (GameHarness::runningLayerName() != layerName) return false;
        auto* play = GameHarness::runningLayerAs<tindrakel::MainScene>();
        return !play || play->getPlayState() == tindrakel::PlayState::Playing;
      },
      60 * 60 * 5);
  if (!reached) {
    std::fprintf(stderr, "the script never reached %s (stuck on %s)\n", layerName.c_str(),
                 replay.stuckOn().c_str());
    return false;
  }
  for (int i = 0; i < 60; ++i) {
    if (layerName == "mainScene") gentleTilt(i);
    GameReplay::step();
  }
  return true;
}

engine::Acceleration gentleTiltSample(int i) {
  const double t = 2 * std::numbers::pi * i;
  engine::Acceleration sample;
  sample.x = 0.25 * std::cos(t / 120);
  sample.y = 0.25 * std::cos(t / 90);
  sample.z = -1;
  return sample;
}

void gentleTilt(int i) {
  const engine::Acceleration sample = gentleTiltSample(i);
  GameHarness::tilt(sample.x, sample.y, sample.z);
}

}  // namespace bench
