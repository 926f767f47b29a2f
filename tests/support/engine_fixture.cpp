/*
 * Gives each test its own engine services, then drives the shared director by hand: frames advance
 * only when a helper steps them, and touches go straight to the event dispatcher. SetUp() has to
 * run before the other helpers, since they reach the engine through its shared objects.
 */
#include "tests/support/engine_fixture.h"

#include <algorithm>

#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/node_path.h"

namespace testing_support {

void EngineFixture::SetUp() {
  engine::EngineServices::Setup setup;
  setup.resourceRoot = TK_TEST_ASSETS;
  // Comes before the view and the search paths, which are set on objects these services provide.
  services_ = std::make_unique<engine::EngineServices>(std::move(setup));
  useDefaultView();
  engine::FileUtils::shared().setSearchPaths({"res", "sounds", "fonts"});
}

void EngineFixture::TearDown() { services_.reset(); }

void EngineFixture::useDefaultView() {
  engine::View& view = engine::Director::shared().getView();
  // 720 pixels across 640 design units gives 1.125 pixels per unit.
  view.setFrameSize(720, 1280);
  view.setDesignResolutionSize(640, 960, engine::ResolutionPolicy::FixedWidth);
}

// Rounds to the nearest frame: 0.03 s is 1.8 frames, and adding 0.5 before the cast gives 2 rather
// than 1.
void EngineFixture::step(double seconds) { stepFrames(static_cast<int>(seconds * 60 + 0.5)); }

void EngineFixture::stepFrames(int frames) {
  for (int i = 0; i < frames; ++i) engine::Director::shared().mainLoop(1.0f / 60);
}

// Steps no frame, so effects that need the main loop show only after a later step.
void EngineFixture::tapAt(engine::Vec2 point) {
  engine::Touch touch;
  touch.id = nextTouchId_++;
  touch.location = touch.previousLocation = touch.startLocation = point;
  auto& dispatcher = engine::Director::shared().getEventDispatcher();
  dispatcher.dispatchTouchBegan(touch);
  dispatcher.dispatchTouchEnded(touch);
}

void EngineFixture::tap(const engine::Node* node) {
  ASSERT_NE(node, nullptr);
  engine::Size size = node->getContentSize();
  tapAt(node->convertToWorldSpace({size.width / 2, size.height / 2}));
}

void EngineFixture::drag(engine::Vec2 from, engine::Vec2 to, double seconds) {
  engine::Touch touch;
  touch.id = nextTouchId_++;
  touch.location = touch.previousLocation = touch.startLocation = from;
  auto& dispatcher = engine::Director::shared().getEventDispatcher();
  dispatcher.dispatchTouchBegan(touch);
  // At least one move is sent, so a drag of zero seconds jumps straight to its end point. A drag
  // of 0.1 s makes 6 moves, with t going from 1/6 to 1.
  int frames = std::max(1, static_cast<int>(seconds * 60 + 0.5));
  for (int i = 1; i <= frames; ++i) {
    touch.previousLocation = touch.location;
    float t = static_cast<float>(i) / static_cast<float>(frames);
    touch.location = from + (to - from) * t;
    dispatcher.dispatchTouchMoved(touch);
    engine::Director::shared().mainLoop(1.0f / 60);
  }
  dispatcher.dispatchTouchEnded(touch);
}

engine::Node* EngineFixture::find(engine::Node* root, const std::string& path) {
  return engine::findNodeByPath(root, path);
}

}  // namespace testing_support
