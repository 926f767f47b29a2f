// An idle title screen in a window, as the window loop runs it: 60 frames a
// second, each frame's engine work, then the rest of the frame waited out.
// A window of the dummy video driver (SDL's software renderer into its
// framebuffer), the game brought to its title and left alone for five
// seconds first. Measured over ten seconds: the process's CPU time (every thread)
// per second of wall time, in % of one core (goal 1%), and the pixels
// repainted per frame (goal 0), with the frames presented.
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "bench/support/figures.h"
#include "bench/support/game_replay.h"
#include "bench/support/screens.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/scene/director.h"
#include "tests/support/game/game_harness.h"

namespace {

constexpr engine::Size kFrame{720, 1280};
constexpr int kFrames = 600;
constexpr double kCpuGoal = 1.0;  // % of one core
constexpr auto kFrameTime = std::chrono::microseconds(16667);

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

}  // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "idle_bench: %s\n", SDL_GetError());
    return bench::exitStatus(bench::Outcome::Failed);
  }
  SDL_Window* window = SDL_CreateWindow("idle", 0, 0, static_cast<int>(kFrame.width),
                                        static_cast<int>(kFrame.height), SDL_WINDOW_HIDDEN);
  bench::Outcome outcome = bench::Outcome::Failed;
  if (window) {
    testing_support::GameHarness harness(TK_TEST_ASSETS, kFrame);
    engine::Director& director = engine::Director::shared();
    std::unique_ptr<engine::SdlRenderer> renderer =
        engine::SdlRenderer::createForWindow(window, director.getView());
    bench::GameReplay replay(harness);
    if (renderer && harness.ready() && replay.start() && bench::reachScreen(replay, "titleScene")) {
      director.setRenderer(renderer.get());
      // Five seconds at rest first, as a player looks at the title: its
      // pictures all in, the next screens' preloads decoded and uploaded.
      auto tick = std::chrono::steady_clock::now();
      for (int i = 0; i < 300; ++i) {
        bench::GameReplay::step();
        tick += kFrameTime;
        std::this_thread::sleep_until(tick);
      }
      uint64_t pixels = 0;
      int presented = 0;
      // Ten seconds measured; the window loop waits out the rest of each frame.
      auto idle = [&](int frames) {
        const bench::Clock::time_point start = bench::Clock::now();
        const double cpuStart = cpuSeconds();
        for (int i = 0; i < frames; ++i) {
          bench::GameReplay::step();
          pixels += renderer->pixelsDrawn();
          presented += renderer->presentedLastFrame() ? 1 : 0;
          tick += kFrameTime;
          std::this_thread::sleep_until(tick);
        }
        return (cpuSeconds() - cpuStart) / bench::secondsSince(start);
      };
      // For comparison: every frame repainted whole and shown, as before
      // frames repainted only what changed.
      renderer->setRepaintWhole(true);
      const double wholeCpu = idle(kFrames / 2);
      renderer->setRepaintWhole(false);
      pixels = 0;
      presented = 0;
      const bench::Clock::time_point start = bench::Clock::now();
      const double cpuStart = cpuSeconds();
      idle(kFrames);
      const double wall = bench::secondsSince(start);
      const double cpu = cpuSeconds() - cpuStart;
      director.setRenderer(nullptr);
      bench::printInfo("idle title in a window, repainted whole: CPU per wall second", 100 * wholeCpu,
                       "% core", bench::format("%g frames, each repainted whole and presented", kFrames / 2));
      const double perFrame = static_cast<double>(pixels) / kFrames;
      const bool cpuMet = bench::printFigure(
          "idle title in a window: CPU per wall second", 100 * cpu / wall, "% core", kCpuGoal,
          bench::format("%.3f s CPU over %.2f s, %g frames", cpu, wall, kFrames) +
              bench::format(", %g presented", presented));
      const bool pixelsMet = bench::printFigure("idle title in a window: pixels repainted per frame",
                                                perFrame, "px", 0, bench::format("%g frames", kFrames));
      outcome = bench::outcomeOf(cpuMet && pixelsMet);
    }
    renderer.reset();
    SDL_DestroyWindow(window);
  }
  SDL_Quit();
  return bench::exitStatus(outcome);
}
