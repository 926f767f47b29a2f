// Instructions per play frame, counted by callgrind: the scripted game is
// brought to a live ball (not counted), then N frames of the play screen
// run between CALLGRIND_START_INSTRUMENTATION and STOP, each an
// accelerometer sample and the engine's frame, drawn into the offscreen SDL
// renderer ("draw") or without a renderer ("update"). tools/bench.sh runs
//   valgrind --tool=callgrind --instr-atstart=no play_instructions_bench N draw|update
// and divides the instructions counted by N. Outside valgrind it just runs.
#include <SDL.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/game_replay.h"
#include "bench/support/screens.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/scene/director.h"
#include "tests/support/game/game_harness.h"

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 0;
  const std::string mode = argc > 2 ? argv[2] : "";
  if (frames <= 0 || (mode != "draw" && mode != "update")) {
    std::fprintf(stderr, "usage: play_instructions_bench FRAMES draw|update\n");
    return 2;
  }
  if (SDL_Init(0) != 0) return 2;
  testing_support::GameHarness harness(TK_TEST_ASSETS, {720, 1280});
  bench::GameReplay replay(harness);
  if (!harness.ready() || !replay.start() || !bench::reachScreen(replay, "mainScene")) return 2;
  engine::Director& director = engine::Director::shared();
  std::unique_ptr<engine::SdlRenderer> renderer;
  if (mode == "draw") {
    renderer = engine::SdlRenderer::createOffscreen(director.getView());
    if (!renderer) return 2;
    director.setRenderer(renderer.get());
  }
  // Warm-up: uploads and capacities settle before counting.
  for (int i = 0; i < 60; ++i) {
    bench::gentleTilt(i);
    director.mainLoop(1.0f / 60);
  }
  // The samples are made beforehand: only the engine and the game are counted.
  std::vector<engine::Acceleration> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[static_cast<size_t>(i)] = bench::gentleTiltSample(60 + i);
  engine::EventDispatcher& events = director.getEventDispatcher();
  CALLGRIND_START_INSTRUMENTATION;
  for (const engine::Acceleration& sample : samples) {
    events.dispatchAcceleration(sample);
    director.mainLoop(1.0f / 60);
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  director.setRenderer(nullptr);
  std::printf("%d play frames (%s)%s\n", frames, mode.c_str(),
              RUNNING_ON_VALGRIND ? "" : "; run under valgrind --tool=callgrind to count instructions");
  return 0;
}
