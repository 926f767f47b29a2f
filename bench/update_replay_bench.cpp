// Update time of a whole game without drawing (no renderer set): input
// events, actions, the scheduler and the game's code, frame by frame over a
// 10,000-frame replay of scripted games (title, set-up, missions with tilt,
// result, ranking, and again). Several runs, each from a fresh start, after
// one warm-up run; per-frame p50, p99 and worst.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/figures.h"
#include "bench/support/game_replay.h"
#include "engine/core/ref_ptr.h"
#include "engine/render/texture_cache.h"
#include "tests/support/game/game_harness.h"

namespace {

constexpr engine::Size kFrame{720, 1280};
constexpr int kReplayFrames = 10000;
constexpr int kRuns = 5;
constexpr const char* kScreens[] = {"titleScene", "howmanyScene", "missionScene",
                                    "mainScene",  "resultScene",  "rankingScene"};

struct FrameRecord {
  double seconds = 0;
  int frame = 0;
  int screen = -1;  // into kScreens, -1 for none of them
  uint64_t decodes = 0;
};

struct Run {
  std::vector<FrameRecord> frames;
  int games = 0;
  int missions = 0;
  bool stuck = false;
};

int screenIndex() {
  const std::string& name = testing_support::GameHarness::runningLayerName();
  for (size_t i = 0; i < std::size(kScreens); ++i)
    if (name == kScreens[i]) return static_cast<int>(i);
  return -1;
}

// Every picture of the game decoded before the title and kept: what a
// start-up preload would leave for the scene changes to do.
void preloadEveryPicture(std::vector<engine::RefPtr<engine::Texture>>& kept) {
  const std::filesystem::path folder = std::filesystem::path(TK_TEST_ASSETS) / "res";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".png") continue;
    if (engine::Texture* texture = engine::TextureCache::shared().addImage(entry.path().filename().string()))
      kept.emplace_back(texture);
  }
}

Run replay(bool preload) {
  Run run;
  testing_support::GameHarness harness(TK_TEST_ASSETS, kFrame);
  std::vector<engine::RefPtr<engine::Texture>> kept;
  if (preload) preloadEveryPicture(kept);
  bench::GameReplay game(harness);
  if (!harness.ready() || !game.start()) {
    run.stuck = true;
    return run;
  }
  run.frames.reserve(kReplayFrames);
  engine::TextureCache& textures = engine::TextureCache::shared();
  for (int i = 0; i < kReplayFrames; ++i) {
    FrameRecord record;
    record.frame = i;
    record.screen = screenIndex();
    const uint64_t decodes = textures.decodeCount();
    const bench::Clock::time_point start = bench::Clock::now();
    game.frame();
    record.seconds = bench::secondsSince(start);
    record.decodes = textures.decodeCount() - decodes;
    run.frames.push_back(record);
  }
  run.games = game.gamesFinished();
  run.missions = game.missionsPlayed();
  run.stuck = game.stuck();
  return run;
}

}  // namespace

int main() {
  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "update_replay_bench: %s\n", SDL_GetError());
    return bench::exitStatus(bench::Outcome::Failed);
  }
  replay(false);  // warm-up: code, libraries and the page cache
  std::vector<double> p50s, p99s, worsts;
  Run worstRun;
  double worstOfAll = -1;
  for (int r = 0; r < kRuns; ++r) {
    Run run = replay(false);
    if (run.stuck || run.games < 1) {
      std::fprintf(stderr, "update_replay_bench: the scripted game did not finish (%d games)\n", run.games);
      return bench::exitStatus(bench::Outcome::Failed);
    }
    std::vector<double> times;
    for (const FrameRecord& record : run.frames) times.push_back(record.seconds);
    std::sort(times.begin(), times.end());
    p50s.push_back(bench::quantile(times, 0.50));
    p99s.push_back(bench::quantile(times, 0.99));
    worsts.push_back(times.back());
    if (times.back() > worstOfAll) {
      worstOfAll = times.back();
      worstRun = std::move(run);
    }
  }
  const std::string detail = bench::format("%g frames x %g runs; ", kReplayFrames, kRuns) +
                             bench::format("%g games, %g missions a run", worstRun.games, worstRun.missions);
  bench::printInfo("update replay: p50 per frame", bench::median(p50s) * 1e3, "ms", detail);
  bool met = bench::printFigure("update replay: p99 per frame", bench::median(p99s) * 1e3, "ms", 0.5,
                                bench::format("median of runs; runs range %.3f to %.3f ms",
                                              *std::min_element(p99s.begin(), p99s.end()) * 1e3,
                                              *std::max_element(p99s.begin(), p99s.end()) * 1e3));
  met = bench::printFigure(
            "update replay: worst frame", worstOfAll * 1e3, "ms", 2.0,
            bench::format("worst of all runs; median run's worst %.3f ms", bench::median(worsts) * 1e3)) &&
        met;

  double worstWithoutDecode = 0;
  for (const FrameRecord& record : worstRun.frames)
    if (record.decodes == 0) worstWithoutDecode = std::max(worstWithoutDecode, record.seconds);
  bench::printInfo("update replay: worst frame that decodes no picture", worstWithoutDecode * 1e3, "ms",
                   "the run with the worst frame");
  std::vector<double> preloadedWorsts;
  for (int r = 0; r < kRuns; ++r) {
    const Run run = replay(true);
    double worst = 0;
    for (const FrameRecord& record : run.frames) worst = std::max(worst, record.seconds);
    preloadedWorsts.push_back(worst);
  }
  bench::printInfo("update replay: worst frame, every picture preloaded",
                   bench::median(preloadedWorsts) * 1e3, "ms",
                   "median of runs: what decoding ahead of the scene changes would leave");

  // Where the slowest frames of the worst run went.
  std::vector<FrameRecord> slowest = worstRun.frames;
  std::sort(slowest.begin(), slowest.end(),
            [](const FrameRecord& a, const FrameRecord& b) { return a.seconds > b.seconds; });
  for (size_t i = 0; i < 8 && i < slowest.size(); ++i) {
    const FrameRecord& record = slowest[i];
    std::printf("       slow frame %5d: %7.3f ms, input to %-13s (%llu pictures decoded)\n", record.frame,
                record.seconds * 1e3, record.screen >= 0 ? kScreens[record.screen] : "(none)",
                static_cast<unsigned long long>(record.decodes));
  }
  SDL_Quit();
  return bench::exitStatus(bench::outcomeOf(met));
}
