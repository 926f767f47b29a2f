// The play screen in a window of the frame's size (1080x1920, the 2x
// pictures), as the desktop program shows it: SDL's accelerated renderer
// where there is one (under Xvfb, Mesa's software OpenGL), the ball rolling
// under a gentle tilt. Each frame timed whole: the update, the repaint of
// what changed and the window presented. Run under Xvfb (tools/bench.sh):
//   xvfb-run -s "-screen 0 1200x2000x24" window_bench
// Goal: p99 within one frame at 60 Hz.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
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

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "window_bench: %s\n", SDL_GetError());
    return bench::exitStatus(bench::Outcome::Failed);
  }
  SDL_Window* window = SDL_CreateWindow("window_bench", 0, 0, static_cast<int>(kFrame.width),
                                        static_cast<int>(kFrame.height), 0);
  bench::Outcome outcome = bench::Outcome::Failed;
  if (!window) std::fprintf(stderr, "window_bench: no window: %s\n", SDL_GetError());
  if (window) {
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
      std::vector<double> times;
      uint64_t pixels = 0;
      for (int i = 0; i < kFrames; ++i) {
        SDL_PumpEvents();
        bench::gentleTilt(60 + i);
        const bench::Clock::time_point start = bench::Clock::now();
        bench::GameReplay::step();
        times.push_back(bench::secondsSince(start));
        pixels += renderer->pixelsDrawn();
      }
      director.setRenderer(nullptr);
      SDL_RendererInfo info{};
      SDL_GetRendererInfo(renderer->sdlRenderer(), &info);
      std::sort(times.begin(), times.end());
      const std::string detail =
          bench::format("p50 %.2f ms, worst %.2f ms; ", bench::quantile(times, 0.5) * 1e3,
                        times.back() * 1e3) +
          bench::format("%g frames of the ball rolling, %.1f%% of the frame repainted a frame; SDL renderer ",
                        kFrames,
                        100.0 * static_cast<double>(pixels) / kFrames / (kFrame.width * kFrame.height)) +
          info.name;
      outcome = bench::outcomeOf(bench::printFigure(
          "window 1080x1920: play frame p99", bench::quantile(times, 0.99) * 1e3, "ms", kP99Goal, detail));
    }
    renderer.reset();
    SDL_DestroyWindow(window);
  }
  SDL_Quit();
  return bench::exitStatus(outcome);
}
