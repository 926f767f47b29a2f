// One frame drawn through the engine (Director::drawScene into the offscreen
// SDL renderer) against a careful bare SDL loop drawing the same pictures
// into a software renderer of the same size, in the same process: each
// picture converted to the frame's pixel format and each drawn part scaled
// once, then copied with SDL_RenderCopy. 50 sprites of one sheet, then the
// play screen with the ball in play. The ratio is the engine's cost over
// plain SDL. The process runs as the program does (glibc's allocator left
// as it is). The play screen's frame is also set against repainting only
// what changed, the lower limit of any frame.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/bare_frame.h"
#include "bench/support/figures.h"
#include "bench/support/game_replay.h"
#include "bench/support/screens.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "tests/support/game/game_harness.h"

namespace {

constexpr engine::Size kFrame{720, 1280};
constexpr int kCallsPerRound = 50;
constexpr int kRounds = 21;
constexpr double kGoal = 1.0;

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
bench::HeapCounts allocationsPerCall(Draw&& draw) {
  const bench::HeapCounts start = bench::HeapCounts::now();
  draw();
  return bench::HeapCounts::now() - start;
}

// Draws the running scene both ways, checks both frames agree, and prints
// the times and their ratio.
bench::Outcome compareFrames(const char* name) {
  engine::Director& director = engine::Director::shared();
  std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(director.getView());
  if (!renderer) return bench::Outcome::Failed;
  bench::RecordingRenderer recording(director.getView());
  director.drawScene(recording);
  bench::BareFrame bare(renderer->frameWidth(), renderer->frameHeight(), recording.commands(),
                        bench::Scaling::Once);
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

  // Like for like: the engine repaints the whole frame as the bare loop does.
  renderer->setRepaintWhole(true);
  const bench::SideBySide times = bench::sideBySide([&] { director.drawScene(*renderer); },
                                                    [&] { bare.draw(); }, kCallsPerRound, kRounds);
  const bench::HeapCounts engineMallocs = allocationsPerCall([&] { director.drawScene(*renderer); });
  const bench::HeapCounts bareMallocs = allocationsPerCall([&] { bare.draw(); });
  bench::BareFrame smooth(renderer->frameWidth(), renderer->frameHeight(), recording.commands());
  bench::BareFrame nearest(renderer->frameWidth(), renderer->frameHeight(), recording.commands());
  nearest.setScaleMode(SDL_ScaleModeNearest);
  const bench::SideBySide scaling =
      bench::sideBySide([&] { smooth.draw(); }, [&] { nearest.draw(); }, kCallsPerRound, kRounds);
  const bench::SideBySide once =
      bench::sideBySide([&] { smooth.draw(); }, [&] { bare.draw(); }, kCallsPerRound, kRounds);
  renderer->setRepaintWhole(false);
  director.drawScene(*renderer);
  const bench::SideBySide unchanged = bench::sideBySide([&] { director.drawScene(*renderer); },
                                                        [&] { bare.draw(); }, kCallsPerRound, kRounds);
  const std::string label = std::string(name) + ": engine whole frame / bare SDL scaling once";
  bench::printInfo(std::string(name) + ": pictures drawn per frame",
                   static_cast<double>(recording.textureDraws()), "",
                   bench::format("frames differ by %.3f per channel (0 to 255)", difference));
  bench::printInfo(
      std::string(name) + ": smooth / nearest scaling at each draw (bare SDL)", scaling.ratio(), "x",
      bench::format("smooth %.1f us, nearest %.1f us per frame", scaling.a * 1e6, scaling.b * 1e6));
  bench::printInfo(std::string(name) + ": bare SDL scaling at each draw / once", once.ratio(), "x",
                   bench::format("at each draw %.1f us, scaled once in the frame's format %.1f us per frame",
                                 once.a * 1e6, once.b * 1e6));
  bench::printInfo(
      std::string(name) + ": heap allocations per frame, engine", static_cast<double>(engineMallocs.any()),
      "",
      bench::format("malloc; bare SDL: %g, of them SDL_malloc %g", static_cast<double>(bareMallocs.any()),
                    static_cast<double>(bareMallocs.sdlMallocs)));
  bench::printInfo(std::string(name) + ": engine frame where nothing changed / bare SDL", unchanged.ratio(),
                   "x",
                   bench::format("engine %.1f us (%g pixels drawn), ", unchanged.a * 1e6,
                                 static_cast<double>(renderer->pixelsDrawn())) +
                       bench::format("bare %.1f us per frame", unchanged.b * 1e6));
  return bench::outcomeOf(bench::printFigure(
      label, times.ratio(), "x", kGoal,
      bench::format("engine %.1f us, bare %.1f us per frame; ", times.a * 1e6, times.b * 1e6) +
          "where missed: the engine's blended copies stay in the pictures' RGBA order (SDL's "
          "same-format blend rounds otherwise, and frames must not change), the bare loop's are in the "
          "frame's"));
}

bench::Outcome spriteScene() {
  engine::EngineServices services;
  if (!buildSpriteScene()) {
    std::fprintf(stderr, "draw_bench: cannot build the 50-sprite scene\n");
    return bench::Outcome::Failed;
  }
  return compareFrames("draw 50 sprites");
}

// The ball rolling: the engine's frame as the ball and its aura move
// between two places (the two frames drawn again in turn), which repaints
// their old and new places with what lies under them, against the bare
// loop's whole frame, and against the lower limit of such a frame: bare
// SDL scaling once, repainting just those places.
bench::Outcome compareRolling() {
  engine::Director& director = engine::Director::shared();
  std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(director.getView());
  if (!renderer) return bench::Outcome::Failed;
  bench::RecordingRenderer before(director.getView());
  bench::RecordingRenderer after(director.getView());
  director.drawScene(before);
  bench::gentleTilt(0);
  director.mainLoop(1.0f / 60);
  director.drawScene(after);
  auto unmatched = [](const std::vector<bench::DrawCommand>& commands,
                      const std::vector<bench::DrawCommand>& others, std::vector<SDL_Rect>& areas) {
    for (const bench::DrawCommand& command : commands) {
      const bool kept = std::any_of(others.begin(), others.end(),
                                    [&](const bench::DrawCommand& other) { return other.sameDraw(command); });
      if (!kept && command.kind == bench::DrawCommand::Kind::Texture) areas.push_back(command.target);
    }
  };
  std::vector<SDL_Rect> areas;
  unmatched(after.commands(), before.commands(), areas);
  const size_t changed = areas.size();
  unmatched(before.commands(), after.commands(), areas);
  bench::BareFrame whole(renderer->frameWidth(), renderer->frameHeight(), after.commands(),
                         bench::Scaling::Once);
  bench::BareFrame floor(renderer->frameWidth(), renderer->frameHeight(), after.commands(),
                         bench::Scaling::Once);
  if (!whole.ready() || !floor.ready()) return bench::Outcome::Failed;
  floor.draw();
  double pixels = 0;
  for (const SDL_Rect& area : areas) pixels += static_cast<double>(area.w) * area.h;
  bool even = false;
  auto roll = [&] {
    bench::drawAgain(even ? before.commands() : after.commands(), *renderer);
    even = !even;
  };
  const bench::SideBySide times = bench::sideBySide(
      roll, [&] { whole.draw(); }, kCallsPerRound, kRounds);
  const bench::SideBySide limit = bench::sideBySide(
      roll, [&] { floor.drawWithin(areas); }, kCallsPerRound, kRounds);
  const double frameArea = static_cast<double>(renderer->frameWidth()) * renderer->frameHeight();
  bench::printInfo(
      "draw play screen, ball rolling: engine / bare SDL repainting only what changed", limit.ratio(), "x",
      bench::format("engine %.1f us (%.2f%% of the frame repainted); ", limit.a * 1e6,
                    100 * static_cast<double>(renderer->pixelsDrawn()) / frameArea) +
          bench::format("bare SDL repainting the %g changed pictures' old and new places ",
                        static_cast<double>(changed)) +
          bench::format("(%.2f%% of the frame) %.1f us", 100 * pixels / frameArea, limit.b * 1e6));
  return bench::outcomeOf(bench::printFigure(
      "draw play screen, ball rolling: engine / bare SDL scaling once", times.ratio(), "x", kGoal,
      bench::format("engine %.1f us, bare SDL's whole frame %.1f us", times.a * 1e6, times.b * 1e6)));
}

bench::Outcome playScreen() {
  testing_support::GameHarness harness(TK_TEST_ASSETS, kFrame);
  bench::GameReplay replay(harness);
  if (!harness.ready() || !replay.start() || !bench::reachScreen(replay, "mainScene"))
    return bench::Outcome::Failed;
  const bench::Outcome outcome = compareFrames("draw play screen");
  return bench::worse(outcome, compareRolling());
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
