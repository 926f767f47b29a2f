// The play scene's hot paths on a running mission: one accelerometer
// sample (velocity, move, wall test, trail) and one play frame (a sample
// and the frame step with the pooled timer), with the heap allocations
// each makes once warm. Both should allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/alloc_counter.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/settings_store.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "game/app/settings_keys.h"
#include "game/app/tindrakel_manager.h"
#include "game/scenes/play/main_scene.h"
#include "game/session/game_settings_manager.h"
#include "tests/support/game/game_harness.h"
#include "tests/support/recording_audio_backend.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// Sounds are recorded, not played: the benchmark measures the game, not a mixer.
engine::EngineServices::Setup silentPhone() {
  engine::EngineServices::Setup setup;
  setup.audio = std::make_unique<testing_support::RecordingAudioBackend>();
  return setup;
}

// A phone (720 x 1280) with the generated assets, silent, showing mission 1
// of a ten-mission game (300 s in the pool) just after its count-down.
class RunningMission {
 public:
  RunningMission() : harness_(TK_TEST_ASSETS, silentPhone()) {
    tindrakel::GameSettingsManager::setSeedSource([] { return 2024u; });
    if (!harness_.start({720, 1280})) return;
    // At level 4 a step is velocity / 4, so the rocking below brings the
    // ball back to exactly where it was, however long the benchmark runs.
    engine::SettingsStore::shared().setIntegerForKey(tindrakel::KEY_GAME_LEVEL, 4);
    tindrakel::GameSettingsManager* session = tindrakel::GameSettingsManager::getInstance();
    if (!session) return;
    session->countGamesWithPlayers(11);
    session->makeMissions();
    // The briefing before a mission loads the digits the play scene shows.
    engine::SpriteFrameCache::shared().addSpriteFramesWithFile("digitalnum_sprites.plist");
    engine::Director& director = engine::Director::shared();
    director.runWithScene(tindrakel::MainScene::createScene());
    for (int frame = 0; frame < 7 * 60 && !playing(); ++frame) director.mainLoop(kFrame);
    // Warm up: the first frames of play settle every capacity.
    for (int frame = 0; frame < 60; ++frame) {
      rock();
      director.mainLoop(kFrame);
    }
  }
  RunningMission(const RunningMission&) = delete;
  RunningMission& operator=(const RunningMission&) = delete;

  tindrakel::MainScene* scene() const {
    engine::Scene* running = engine::Director::shared().getRunningScene();
    return running ? dynamic_cast<tindrakel::MainScene*>(running->getLayer()) : nullptr;
  }
  bool playing() const { return scene() && scene()->getPlayState() == tindrakel::PlayState::Playing; }

  // One sample of a tilt one way and back (+, −, −, +): velocity and
  // position return exactly to their start every four samples (binary
  // fractions throughout), so the ball never reaches a wall.
  void rock() {
    static constexpr int kPattern[4] = {1, -1, -1, 1};
    const int direction = kPattern[phase_];
    phase_ = (phase_ + 1) % 4;
    engine::Acceleration sample;
    sample.x = 0.0625 * direction;
    sample.y = 0.03125 * direction;
    sample.z = -1;
    engine::Director::shared().getEventDispatcher().dispatchAcceleration(sample);
  }

 private:
  testing_support::GameHarness harness_;
  int phase_ = 0;
};

void reportAllocations(benchmark::State& state, const bench::AllocCounter& counter, const char* name) {
  state.counters[name] = benchmark::Counter(static_cast<double>(counter.allocations()) /
                                            static_cast<double>(state.iterations()));
}

void BM_AccelerometerSample(benchmark::State& state) {
  RunningMission mission;
  if (!mission.playing()) {
    state.SkipWithError("the mission did not start");
    return;
  }
  bench::AllocCounter counter;
  for (auto _ : state) mission.rock();
  reportAllocations(state, counter, "allocs_per_sample");
  if (!mission.playing()) state.SkipWithError("the ball burst");
}
BENCHMARK(BM_AccelerometerSample);

void BM_PlayFrame(benchmark::State& state) {
  RunningMission mission;
  if (!mission.playing()) {
    state.SkipWithError("the mission did not start");
    return;
  }
  engine::Director& director = engine::Director::shared();
  bench::AllocCounter counter;
  for (auto _ : state) {
    mission.rock();
    director.mainLoop(kFrame);
  }
  reportAllocations(state, counter, "allocs_per_frame");
  if (!mission.playing()) state.SkipWithError("the mission ended during the run");
}
// 200 s of frames: the 300 s pool never runs out while it is measured.
BENCHMARK(BM_PlayFrame)->Iterations(12000);

}  // namespace

BENCHMARK_MAIN();
