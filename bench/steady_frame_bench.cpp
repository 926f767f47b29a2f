// A steady frame (a screen at rest, or the ball in play) must not redo work
// nor touch the heap: no label re-rendered, no texture uploaded or decoded,
// no allocation per frame or per accelerometer sample (operator new, malloc
// and SDL_malloc, on every thread). Measured on an engine scene of labels,
// buttons and a scroll view, then on every screen of a scripted game from
// the first launch's disclaimer, all drawn into the offscreen SDL renderer,
// with the picture worker running (once a screen's preloads are in).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "bench/support/alloc_counter.h"
#include "bench/support/figures.h"
#include "bench/support/game_replay.h"
#include "bench/support/screens.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/scroll_view.h"
#include "tests/support/game/game_harness.h"

namespace {

constexpr engine::Size kFrame{720, 1280};
constexpr int kFrames = 300;
constexpr const char* kFont = "rounded-x-mplus-1m-medium.ttf";

struct Counts {
  uint64_t renders = 0, uploads = 0, decodes = 0;
  bench::HeapCounts heap;
  static Counts now(const engine::SdlRenderer& renderer) {
    return Counts{engine::Label::renderCount(), renderer.uploadCount(),
                  engine::TextureCache::shared().decodeCount(), bench::HeapCounts::now()};
  }
  Counts operator-(const Counts& o) const {
    return Counts{renders - o.renders, uploads - o.uploads, decodes - o.decodes, heap - o.heap};
  }
};

// Frames until the pictures on their way are in: the screen at rest.
void settle() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (engine::TextureCache::shared().isLoading() && std::chrono::steady_clock::now() < deadline) {
    engine::Director::shared().mainLoop(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// kFrames frames of the running scene (with a gentle tilt before each one
// when tilting): prints the work redone and the allocations per frame.
bool measureSteady(const std::string& name, const engine::SdlRenderer& renderer, bool tilting) {
  engine::Director& director = engine::Director::shared();
  settle();
  uint64_t sampleAllocations = 0;
  const Counts before = Counts::now(renderer);
  for (int i = 0; i < kFrames; ++i) {
    if (tilting) {
      const uint64_t start = bench::HeapCounts::now().any();
      bench::gentleTilt(i);
      sampleAllocations += bench::HeapCounts::now().any() - start;
    }
    director.mainLoop(1.0f / 60);
  }
  const Counts spent = Counts::now(renderer) - before;
  const double frames = kFrames;
  bool met = bench::printFigure(
      "steady " + name + ": label renders+uploads+decodes/frame",
      static_cast<double>(spent.renders + spent.uploads + spent.decodes) / frames, "", 0,
      bench::format("over %g frames: %g label renders, ", frames, static_cast<double>(spent.renders)) +
          bench::format("%g uploads, %g decodes", static_cast<double>(spent.uploads),
                        static_cast<double>(spent.decodes)));
  const uint64_t frameAllocations = spent.heap.any() - sampleAllocations;
  met = bench::printFigure("steady " + name + ": heap allocations/frame",
                           static_cast<double>(frameAllocations) / frames, "", 0,
                           bench::format("malloc, any thread; of them operator new %.2f, ",
                                         static_cast<double>(spent.heap.news) / frames) +
                               bench::format("SDL_malloc %.2f a frame",
                                             static_cast<double>(spent.heap.sdlMallocs) / frames)) &&
        met;
  if (tilting)
    met = bench::printFigure("steady " + name + ": heap allocations/accelerometer sample",
                             static_cast<double>(sampleAllocations) / frames, "", 0,
                             bench::format("%g samples", frames)) &&
          met;
  return met;
}

// Labels, three-face buttons in a menu and a scroll view of labels and
// pictures over a colour layer.
bool buildEngineScene() {
  engine::Director& director = engine::Director::shared();
  director.getView().setFrameSize(kFrame.width, kFrame.height);
  director.getView().setDesignResolutionSize(640, 960, engine::ResolutionPolicy::FixedWidth);
  engine::FileUtils::shared().setResourceRoot(TK_TEST_ASSETS);
  engine::FileUtils::shared().setSearchPaths({"res", "fonts"});
  if (!engine::SpriteFrameCache::shared().addSpriteFramesWithFile("play_sprites.plist")) return false;

  engine::Scene* scene = engine::Scene::create();
  engine::LayerColor* layer = engine::LayerColor::create({246, 235, 217, 255});
  scene->addChild(layer);
  for (int i = 0; i < 6; ++i) {
    engine::Label* label = engine::Label::createWithTTF(
        "Mission " + std::to_string(i + 1) + ": left hand", kFont, 28, engine::Size(300, 40),
        engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (!label) return false;
    label->setTextColor({48, 75, 82, 255});
    label->setPosition(20, 900 - static_cast<float>(i) * 44);
    layer->addChild(label);
  }
  engine::Menu* menu = engine::Menu::create();
  for (int i = 0; i < 3; ++i) {
    engine::MenuItemSprite* button = engine::MenuItemSprite::createWithFrames(
        "04play_nextbtn.png", "04play_nextbtn_hi.png", "04play_nextbtn_off.png", [](engine::Ref*) {});
    if (!button) return false;
    button->setPosition(20 + static_cast<float>(i) * 210, 20);
    menu->addItem(button);
  }
  layer->addChild(menu);
  engine::ScrollView* scroll = engine::ScrollView::create(engine::Size(600, 480));
  scroll->setDirection(engine::ScrollView::Direction::Vertical);
  scroll->setPosition(20, 140);
  scroll->setScrollContentSize(engine::Size(600, 20 * 60));
  for (int i = 0; i < 20; ++i) {
    engine::Label* row = engine::Label::createWithTTF(
        std::to_string(i + 1) + ". Super Team  " + std::to_string(100 + 37 * i), kFont, 24);
    engine::Sprite* ball = engine::Sprite::createWithSpriteFrameName(i % 2 ? "ball_b.png" : "ball_p.png");
    if (!row || !ball) return false;
    row->setPosition(80, static_cast<float>(i) * 60 + 10);
    ball->setScale(0.5f);
    ball->setPosition(10, static_cast<float>(i) * 60);
    scroll->getContainer()->addChild(row);
    scroll->getContainer()->addChild(ball);
  }
  layer->addChild(scroll);
  director.runWithScene(scene);
  return true;
}

bench::Outcome engineScene() {
  engine::EngineServices services;
  if (!buildEngineScene()) {
    std::fprintf(stderr, "steady_frame_bench: cannot build the engine scene\n");
    return bench::Outcome::Failed;
  }
  engine::Director& director = engine::Director::shared();
  std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(director.getView());
  if (!renderer) return bench::Outcome::Failed;
  director.setRenderer(renderer.get());
  for (int i = 0; i < 120; ++i) director.mainLoop(1.0f / 60);
  const bool met = measureSteady("engine scene", *renderer, false);
  director.setRenderer(nullptr);
  return bench::outcomeOf(met);
}

// Every screen of one scripted game, in the order the team meets them.
bench::Outcome gameScreens() {
  testing_support::GameHarness harness(TK_TEST_ASSETS, kFrame);
  bench::GameReplay replay(harness);
  engine::Director& director = engine::Director::shared();
  std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(director.getView());
  if (!harness.ready() || !renderer || !replay.startAtLaunch()) return bench::Outcome::Failed;
  director.setRenderer(renderer.get());
  bench::Outcome outcome = bench::Outcome::Met;
  for (const char* screen : {"mensekiScene", "titleScene", "howmanyScene", "missionScene", "mainScene",
                             "resultScene", "rankingScene"}) {
    if (!bench::reachScreen(replay, screen)) {
      outcome = bench::Outcome::Failed;
      break;
    }
    const bool playing = std::string(screen) == "mainScene";
    // Every digit of the clock shown once (ten seconds): a digit's first
    // showing makes its scaled copy, once.
    for (int i = 0; playing && i < 11 * 60; ++i) {
      bench::gentleTilt(i);
      director.mainLoop(1.0f / 60);
    }
    outcome = bench::worse(outcome, bench::outcomeOf(measureSteady(screen, *renderer, playing)));
  }
  director.setRenderer(nullptr);
  return outcome;
}

}  // namespace

int main() {
  bench::countSdlAllocations();
  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "steady_frame_bench: %s\n", SDL_GetError());
    return bench::exitStatus(bench::Outcome::Failed);
  }
  const bench::Outcome scene = engineScene();
  const bench::Outcome outcome = bench::worse(scene, gameScreens());
  SDL_Quit();
  return bench::exitStatus(outcome);
}
