// Whole games as a player meets them, frame by frame at 60 frames a second
// of real time (so the picture worker has the time it has on a phone), from
// the first launch's disclaimer: the title, the team set-up, missions with
// tilt, the result, the ranking, and the next game. At 1x (720x1280) and 2x
// (1080x1920):
// - update: each frame's input and engine frame without drawing: p50, p99
//   and the worst frame (goals 0.5 ms and 2 ms), with the main thread's CPU
//   time within it;
// - drawn: the same with every frame drawn into the offscreen SDL renderer
//   and pictures uploaded as the program does: the worst frame (goal one
//   frame at 60 Hz), beside a bare SDL loop scaling once that draws that
//   same frame, making inside its timed frame the textures (picture and
//   scaled copy) of the pictures the frame before did not draw at that size.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/bare_frame.h"
#include "bench/support/figures.h"
#include "bench/support/game_replay.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "tests/support/game/game_harness.h"

namespace {

constexpr int kFrames = 6000;  // two whole games and the start of a third
constexpr auto kFrameTime = std::chrono::microseconds(16667);
constexpr double kUpdateP99Goal = 0.5;
constexpr double kUpdateWorstGoal = 2.0;
constexpr double kDrawnWorstGoal = 8.0;
// The play screen (the ball rolling), drawn at 2x: p50 and worst frame.
constexpr double kPlayP50Goal = 2.0;
constexpr double kPlayWorstGoal = 8.0;

struct Size {
  const char* name;
  engine::Size frame;
};
constexpr Size kSizes[] = {{"1x", {720, 1280}}, {"2x", {1080, 1920}}};

// The main thread's own CPU time so far: a frame's wall time well above its
// CPU time was spent waiting (a lock, the machine's other work), not working.
double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Worst {
  double seconds = 0;
  double cpuSeconds = 0;  // the main thread's
  int frame = -1;
  std::string screen;
  uint64_t decodesOnMain = 0;
  // Drawn runs: the same frame in bare SDL, and the commands of it whose
  // picture or scaled copy the frame before did not draw (bare SDL makes
  // their textures inside its timed frame, as the engine did).
  std::unique_ptr<bench::BareFrame> bare;
  std::vector<size_t> fresh;
};

// The commands of `now` that draw a picture at a size the frame before did not.
std::vector<size_t> freshDraws(const std::vector<bench::DrawCommand>& now,
                               const std::vector<bench::DrawCommand>& before) {
  std::vector<size_t> fresh;
  for (size_t i = 0; i < now.size(); ++i) {
    const bench::DrawCommand& command = now[i];
    if (command.kind != bench::DrawCommand::Kind::Texture) continue;
    const bool drawnBefore = std::any_of(before.begin(), before.end(), [&](const bench::DrawCommand& old) {
      return old.texture == command.texture && SDL_RectEquals(&old.source, &command.source) &&
             old.target.w == command.target.w && old.target.h == command.target.h;
    });
    if (!drawnBefore) fresh.push_back(i);
  }
  return fresh;
}

struct Run {
  std::vector<double> seconds;
  std::vector<double> playSeconds;  // the frames on the play screen
  Worst worst;
  int games = 0;
  bool finished = false;
};

Run replay(const Size& size, bool drawn) {
  Run run;
  testing_support::GameHarness harness(TK_TEST_ASSETS, size.frame);
  engine::Director& director = engine::Director::shared();
  std::unique_ptr<engine::SdlRenderer> renderer;
  if (drawn) {
    renderer = engine::SdlRenderer::createOffscreen(director.getView());
    if (!renderer) return run;
    director.setRenderer(renderer.get());
  }
  {
    bench::GameReplay game(harness);
    if (!harness.ready() || !game.startAtLaunch()) return run;
    engine::TextureCache& textures = engine::TextureCache::shared();
    run.seconds.reserve(kFrames);
    std::vector<bench::DrawCommand> before;  // what the frame before drew (drawn runs)
    auto tick = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames && !game.stuck(); ++i) {
      const std::string screen = testing_support::GameHarness::runningLayerName();
      const uint64_t decodes = textures.mainThreadDecodeCount();
      const double cpuStart = threadCpuSeconds();
      const bench::Clock::time_point start = bench::Clock::now();
      game.frame();
      const double seconds = bench::secondsSince(start);
      const double cpuSeconds = threadCpuSeconds() - cpuStart;
      run.seconds.push_back(seconds);
      if (screen == "mainScene") run.playSeconds.push_back(seconds);
      if (seconds > run.worst.seconds) {
        run.worst.seconds = seconds;
        run.worst.cpuSeconds = cpuSeconds;
        run.worst.frame = i;
        run.worst.screen = screen;
        run.worst.decodesOnMain = textures.mainThreadDecodeCount() - decodes;
      }
      if (drawn) {
        // What the frame drew, for bare SDL to draw too (not timed here).
        bench::RecordingRenderer recording(director.getView());
        director.drawScene(recording);
        if (run.worst.frame == i) {
          run.worst.fresh = freshDraws(recording.commands(), before);
          run.worst.bare = std::make_unique<bench::BareFrame>(renderer->frameWidth(), renderer->frameHeight(),
                                                              recording.commands(), bench::Scaling::Once);
        }
        before = recording.commands();
      }
      tick += kFrameTime;
      std::this_thread::sleep_until(tick);
    }
    run.games = game.gamesFinished();
    run.finished = !game.stuck() && run.games >= 2;
  }
  director.setRenderer(nullptr);
  return run;
}

std::string worstDetail(const Run& run) {
  return bench::format("frame %g", run.worst.frame) +
         bench::format(", %.3f ms of it on the main thread's CPU", run.worst.cpuSeconds * 1e3) +
         " (input to " + run.worst.screen +
         bench::format(", %g pictures decoded on the main thread); %g games",
                       static_cast<double>(run.worst.decodesOnMain), run.games);
}

bench::Outcome measure(const Size& size) {
  const std::string name = std::string("replay ") + size.name + ": ";
  Run updates = replay(size, false);
  Run drawn = replay(size, true);
  if (!updates.finished || !drawn.finished) {
    std::fprintf(stderr, "replay_bench: the scripted games did not finish at %s\n", size.name);
    return bench::Outcome::Failed;
  }
  std::vector<double> sorted = updates.seconds;
  std::sort(sorted.begin(), sorted.end());
  bench::printInfo(name + "update p50 per frame", bench::quantile(sorted, 0.5) * 1e3, "ms",
                   bench::format("%g frames at 60 a second, from the first launch", kFrames));
  bool met = bench::printFigure(name + "update p99 per frame", bench::quantile(sorted, 0.99) * 1e3, "ms",
                                kUpdateP99Goal, "no drawing");
  met = bench::printFigure(name + "update worst frame", updates.worst.seconds * 1e3, "ms", kUpdateWorstGoal,
                           worstDetail(updates)) &&
        met;

  std::vector<double> frames = drawn.seconds;
  std::sort(frames.begin(), frames.end());
  double bare = 0;
  if (drawn.worst.bare && drawn.worst.bare->ready()) {
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
      const bench::Clock::time_point start = bench::Clock::now();
      drawn.worst.bare->remakeTextures(drawn.worst.fresh);
      drawn.worst.bare->draw();
      times.push_back(bench::secondsSince(start));
    }
    bare = bench::median(times);
  }
  bench::printInfo(
      name + "drawn frame p50, p99", bench::quantile(frames, 0.5) * 1e3, "ms",
      bench::format("p99 %.3f ms; update, uploads and drawing", bench::quantile(frames, 0.99) * 1e3));
  met = bench::printFigure(name + "drawn worst frame", drawn.worst.seconds * 1e3, "ms", kDrawnWorstGoal,
                           worstDetail(drawn) +
                               bench::format("; bare SDL draws that frame in %.3f ms, making the textures of "
                                             "%g of its pictures as the engine first drew them then",
                                             bare * 1e3, static_cast<double>(drawn.worst.fresh.size()))) &&
        met;
  if (std::string(size.name) == "2x") {
    std::vector<double> play = drawn.playSeconds;
    std::sort(play.begin(), play.end());
    const std::string detail =
        bench::format("%g frames on the play screen, drawn", static_cast<double>(play.size()));
    met = bench::printFigure(name + "play frame p50", bench::quantile(play, 0.5) * 1e3, "ms", kPlayP50Goal,
                             detail) &&
          met;
    met = bench::printFigure(name + "play frame worst", play.empty() ? 0 : play.back() * 1e3, "ms",
                             kPlayWorstGoal, detail) &&
          met;
  }
  return bench::outcomeOf(met);
}

}  // namespace

int main() {
  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "replay_bench: %s\n", SDL_GetError());
    return bench::exitStatus(bench::Outcome::Failed);
  }
  bench::Outcome outcome = bench::Outcome::Met;
  for (const Size& size : kSizes) outcome = bench::worse(outcome, measure(size));
  SDL_Quit();
  return bench::exitStatus(outcome);
}
