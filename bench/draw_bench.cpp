// One frame drawn through the engine (Director::drawScene into the offscreen
// SDL renderer) against a bare SDL loop drawing the same pictures from the
// same textures with SDL_RenderCopy into a software renderer of the same
// size, in the same process: 50 sprites of one sheet, then the play screen
// with the ball in play. The ratio is the engine's cost over plain SDL.
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/bare_frame.h"
#include "bench/support/figures.h"
#include "bench/support/game_replay.h"
#include "bench/support/screens.h"
#include "bench/support/sdl_allocations.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/platform/engine_services.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "tests/support/game/game_harness.h"

namespace {

constexpr engine::Size kFrame{720, 1280};
constexpr int kCallsPerRound = 50;
constexpr int kRounds = 21;
constexpr double kGoal = 1.2;

// Every frame of the play sheet: balls, auras, the burst, the bottom buttons.
constexpr const char* kPlayFrames[] = {"04play_bomb.png",
                                       "04play_cancelingbtn.png",
                                       "04play_cancelingbtn_hi.png",
                                       "04play_cancelingbtn_off.png",
                                       "04play_endbtn.png",
                                       "04play_endbtn_hi.png",
                                       "04play_endbtn_off.png",
                                       "04play_nextbtn.png",
                                       "04play_nextbtn_hi.png",
                                       "04play_nextbtn_off.png",
                                       "ball_b.png",
                                       "ball_b_aura.png",
                                       "ball_g.png",
                                       "ball_g_aura.png",
                                       "ball_p.png",
                                       "ball_p_aura.png",
                                       "ball_y.png",
                                       "ball_y_aura.png"};

// 50 sprites from the play sheet spread over the window on a 5 x 10 grid.
bool buildSpriteScene() {
  engine::Director& director = engine::Director::shared();
  director.reset();
  director.getView().setFrameSize(kFrame.width, kFrame.height);
  director.getView().setDesignResolutionSize(640, 960, engine::ResolutionPolicy::FixedWidth);
  engine::FileUtils::shared().setResourceRoot(TK_TEST_ASSETS);
  engine::FileUtils::shared().setSearchPaths({"res"});
  if (!engine::SpriteFrameCache::shared().addSpriteFramesWithFile("play_sprites.plist")) return false;
  engine::Scene* scene = engine::Scene::create();
  engine::Layer* layer = engine::Layer::create();
  scene->addChild(layer);
  for (int i = 0; i < 50; ++i) {
    engine::Sprite* sprite =
        engine::Sprite::createWithSpriteFrameName(kPlayFrames[i % std::size(kPlayFrames)]);
    if (!sprite) return false;
    sprite->setPosition(static_cast<float>(i % 5) * 120 + 10, static_cast<float>(i / 5) * 90 + 10);
    layer->addChild(sprite, i % 3);
  }
  director.runWithScene(scene);
  director.mainLoop(1.0f / 60);
  return true;
}

template <typename Draw>
uint64_t sdlAllocationsPerCall(Draw&& draw) {
  const uint64_t start = bench::sdlAllocations();
  draw();
  return bench::sdlAllocations() - start;
}

// Draws the running scene both ways, checks both frames agree, and prints
// the times and their ratio.
bench::Outcome compareFrames(const char* name) {
  engine::Director& director = engine::Director::shared();
  std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(director.getView());
  if (!renderer) return bench::Outcome::Failed;
  bench::RecordingRenderer recording(director.getView());
  director.drawScene(recording);
  bench::BareFrame bare(renderer->frameWidth(), renderer->frameHeight(), recording.commands());
  if (!bare.ready()) return bench::Outcome::Failed;

  std::vector<uint8_t> engineFrame, bareFrame;
  int width = 0, height = 0;
  director.drawScene(*renderer);
  bare.draw();
  renderer->readPixels(engineFrame, width, height);
  bare.readPixels(bareFrame);
  const double difference = bench::frameDifference(engineFrame, bareFrame);
  if (difference < 0 || difference >= 0.5) {
    std::fprintf(stderr, "draw_bench: %s: the bare frame does not show what the engine drew (%.3f)\n", name,
                 difference);
    return bench::Outcome::Failed;
  }

  const bench::SideBySide times = bench::sideBySide([&] { director.drawScene(*renderer); },
                                                    [&] { bare.draw(); }, kCallsPerRound, kRounds);
  const uint64_t engineMallocs = sdlAllocationsPerCall([&] { director.drawScene(*renderer); });
  const uint64_t bareMallocs = sdlAllocationsPerCall([&] { bare.draw(); });
  bench::BareFrame nearest(renderer->frameWidth(), renderer->frameHeight(), recording.commands());
  nearest.setScaleMode(SDL_ScaleModeNearest);
  const bench::SideBySide scaling =
      bench::sideBySide([&] { bare.draw(); }, [&] { nearest.draw(); }, kCallsPerRound, kRounds);
  const std::string label = std::string(name) + ": engine / bare SDL frame time";
  bench::printInfo(std::string(name) + ": pictures drawn per frame",
                   static_cast<double>(recording.textureDraws()), "",
                   bench::format("frames differ by %.3f per channel (0 to 255)", difference));
  bench::printInfo(
      std::string(name) + ": smooth / nearest scaling (bare SDL)", scaling.ratio(), "x",
      bench::format("smooth %.1f us, nearest %.1f us per frame", scaling.a * 1e6, scaling.b * 1e6));
  bench::printInfo(
      std::string(name) + ": SDL_malloc calls per frame, engine", static_cast<double>(engineMallocs), "",
      bench::format("bare SDL: %g (SDL's scaled blits allocate)", static_cast<double>(bareMallocs)));
  return bench::outcomeOf(bench::printFigure(
      label, times.ratio(), "x", kGoal,
      bench::format("engine %.1f us, bare %.1f us per frame", times.a * 1e6, times.b * 1e6)));
}

bench::Outcome spriteScene() {
  engine::EngineServices services;
  if (!buildSpriteScene()) {
    std::fprintf(stderr, "draw_bench: cannot build the 50-sprite scene\n");
    return bench::Outcome::Failed;
  }
  return compareFrames("draw 50 sprites");
}

bench::Outcome playScreen() {
  testing_support::GameHarness harness(TK_TEST_ASSETS, kFrame);
  bench::GameReplay replay(harness);
  if (!harness.ready() || !replay.start() || !bench::reachScreen(replay, "mainScene"))
    return bench::Outcome::Failed;
  return compareFrames("draw play screen");
}

}  // namespace

int main() {
  bench::countSdlAllocations();
  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "draw_bench: %s\n", SDL_GetError());
    return bench::exitStatus(bench::Outcome::Failed);
  }
  const bench::Outcome sprites = spriteScene();
  const bench::Outcome outcome = bench::worse(sprites, playScreen());
  SDL_Quit();
  return bench::exitStatus(outcome);
}
