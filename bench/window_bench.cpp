// The play screen with a frame of 1080x1920 (the 2x pictures) in a window,
// drawn as the desktop program draws it: SDL's accelerated renderer where a
// GPU draws, else (under Xvfb, where OpenGL is Mesa's on the processor)
// SDL's software renderer on the window's own surface. The ball rolls
// under a gentle tilt; each frame is timed whole: the update, the repaint
// of what changed and the window shown. Run under Xvfb (tools/bench.sh):
//   xvfb-run -s "-screen 0 1200x2000x24" window_bench
// Goal: p99 within one frame at 60 Hz, in a window of the frame's size
// (drawn straight into it). For context, the same in a window half the
// frame's size, which shows the frame scaled from a frame of its own.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/figures.h"
#include "bench/support/game_replay.h"
#include "bench/support/screens.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/scene/director.h"
#include "tests/support/game/game_harness.h"

namespace {

constexpr engine::Size kFrame{1080, 1920};
constexpr int kFrames = 600;
constexpr double kP99Goal = 16.7;

struct Timing {
  std::vector<double> times;  // sorted
  double repainted = 0;       // share of the frame a frame
  std::string renderer;
};

// The play frames in a window of this size; nothing when it could not run.
std::optional<Timing> playIn(int width, int height) {
  SDL_Window* window = SDL_CreateWindow("window_bench", 0, 0, width, height, 0);
  if (!window) {
    std::fprintf(stderr, "window_bench: no window: %s\n", SDL_GetError());
    return std::nullopt;
  }
  std::optional<Timing> timing;
  {
    testing_support::GameHarness harness(TK_TEST_ASSETS, kFrame);
    engine::Director& director = engine::Director::shared();
    std::unique_ptr<engine::SdlRenderer> renderer =
        engine::SdlRenderer::createForWindow(window, director.getView());
    bench::GameReplay replay(harness);
    if (renderer && harness.ready() && replay.start() && bench::reachScreen(replay, "mainScene")) {
      director.setRenderer(renderer.get());
      for (int i = 0; i < 60; ++i) {
        bench::gentleTilt(i);
        bench::GameReplay::step();
      }
      Timing measured;
      uint64_t pixels = 0;
      for (int i = 0; i < kFrames; ++i) {
        SDL_PumpEvents();
        bench::gentleTilt(60 + i);
        const bench::Clock::time_point start = bench::Clock::now();
        bench::GameReplay::step();
        measured.times.push_back(bench::secondsSince(start));
        pixels += renderer->pixelsDrawn();
      }
      director.setRenderer(nullptr);
      SDL_RendererInfo info{};
      SDL_GetRendererInfo(renderer->sdlRenderer(), &info);
      measured.renderer = info.name;
      std::sort(measured.times.begin(), measured.times.end());
      measured.repainted = static_cast<double>(pixels) / kFrames / (kFrame.width * kFrame.height);
      timing = std::move(measured);
    }
    renderer.reset();
  }
  SDL_DestroyWindow(window);
  return timing;
}

std::string detailOf(const Timing& timing) {
  return bench::format("p50 %.2f ms, worst %.2f ms; ", bench::quantile(timing.times, 0.5) * 1e3,
                       timing.times.back() * 1e3) +
         bench::format("%g frames of the ball rolling, %.1f%% of the frame repainted a frame; SDL renderer ",
                       kFrames, 100.0 * timing.repainted) +
         timing.renderer;
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "window_bench: %s\n", SDL_GetError());
    return bench::exitStatus(bench::Outcome::Failed);
  }
  bench::Outcome outcome = bench::Outcome::Failed;
  const auto width = static_cast<int>(kFrame.width), height = static_cast<int>(kFrame.height);
  if (std::optional<Timing> straight = playIn(width, height)) {
    outcome = bench::outcomeOf(
        bench::printFigure("window 1080x1920: play frame p99", bench::quantile(straight->times, 0.99) * 1e3,
                           "ms", kP99Goal, detailOf(*straight) + ", drawn straight into the window"));
  }
  if (std::optional<Timing> scaled = playIn(width / 2, height / 2))
    bench::printInfo("window 540x960 showing 1080x1920: play frame p99",
                     bench::quantile(scaled->times, 0.99) * 1e3, "ms",
                     detailOf(*scaled) + ", drawn into a frame of its own and shown scaled");
  SDL_Quit();
  return bench::exitStatus(outcome);
}
