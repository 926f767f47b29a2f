#include "host/lifecycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/backend/renderer.h"
#include "engine/core/create.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace {

// A layer that notes when the director lets it go.
class WatchedLayer : public engine::Layer {
 public:
  explicit WatchedLayer(std::vector<std::string>& calls) : calls_(calls) {}
  ~WatchedLayer() override { calls_.push_back("scene gone"); }

 private:
  std::vector<std::string>& calls_;
};

// Notes every call the life cycle makes, and what still stood at the end.
class RecordingApp : public host::AppHooks {
 public:
  engine::ContextAttributes contextAttributes() override { return {}; }
  bool start() override {
    calls.push_back("start");
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::create<WatchedLayer>(calls));
    engine::Director::shared().runWithScene(scene);
    return true;
  }
  void enterBackground() override { calls.push_back("background"); }
  void enterForeground() override { calls.push_back("foreground"); }
  void pause() override { calls.push_back(touching ? "pause while touching" : "pause"); }
  void askConsent() override { calls.push_back("consent"); }
  void purgeTextures() override {}
  bool consentUnanswered() const override { return unanswered; }
  void end() override {
    // The services are still whole while the application goes.
    calls.push_back(
        engine::FileUtils::shared().getResourceRoot() == "lifecycle-test" ? "end" : "end without services");
  }

  std::vector<std::string> calls;
  bool unanswered = true;
  bool touching = false;
};

// A renderer laid over the screen, noting whether the engine still stood
// when it went.
class WatchedOverlay final : public engine::Renderer {
 public:
  explicit WatchedOverlay(std::vector<std::string>& calls) : calls_(calls) {}
  ~WatchedOverlay() override {
    calls_.push_back(engine::FileUtils::shared().getResourceRoot() == "lifecycle-test"
                         ? "overlay gone"
                         : "overlay without services");
  }
  void beginFrame() override {}
  void endFrame() override {}
  void drawTexture(engine::Texture&, const engine::Rect&, const engine::Rect&, float, bool) override {}
  void fillRect(const engine::Rect&, const engine::Color4B&, float) override {}
  void pushClip(const engine::Rect&) override {}
  void popClip() override {}

 private:
  std::vector<std::string>& calls_;
};

engine::EngineServices::Setup testSetup() {
  engine::EngineServices::Setup setup;
  setup.resourceRoot = "lifecycle-test";
  return setup;
}

class LifecycleTest : public ::testing::Test {
 protected:
  void open(host::Lifecycle& lifecycle) {
    lifecycle.makeServices(testSetup());
    ASSERT_TRUE(lifecycle.start());
    engine::Director::shared().mainLoop(1.0f / 60);
  }
  RecordingApp app;
};

TEST_F(LifecycleTest, TearsDownScenesThenTheApplicationThenTheServicesOnce) {
  {
    host::Lifecycle lifecycle(app, host::Lifecycle::LaunchConsent::Never);
    open(lifecycle);
    lifecycle.end();
    EXPECT_FALSE(lifecycle.hasServices());
    lifecycle.end();
  }
  EXPECT_EQ(app.calls, (std::vector<std::string>{"start", "scene gone", "end"}));
}

TEST_F(LifecycleTest, TheOverlayGoesAfterTheApplicationWhileTheEngineStands) {
  {
    host::Lifecycle lifecycle(app, host::Lifecycle::LaunchConsent::Never);
    lifecycle.makeServices(testSetup());
    lifecycle.setOverlay(std::make_unique<WatchedOverlay>(app.calls));
  }
  EXPECT_EQ(app.calls, (std::vector<std::string>{"end", "overlay gone"}));
}

TEST_F(LifecycleTest, AnApplicationThatNeverStartedIsStillEnded) {
  {
    host::Lifecycle lifecycle(app, host::Lifecycle::LaunchConsent::Ask);
    lifecycle.makeServices(testSetup());
  }
  EXPECT_EQ(app.calls, (std::vector<std::string>{"end"}));
}

TEST_F(LifecycleTest, BackgroundAndForegroundReachTheGameOnlyOnAChangeAndCancelTheTouch) {
  host::Lifecycle lifecycle(app, host::Lifecycle::LaunchConsent::Never);
  open(lifecycle);
  lifecycle.input().touchBegan({10, 10});
  lifecycle.enterForeground();
  lifecycle.enterBackground();
  EXPECT_FALSE(lifecycle.input().isTouching());
  EXPECT_TRUE(lifecycle.inBackground());
  lifecycle.enterBackground();
  lifecycle.enterForeground();
  lifecycle.enterForeground();
  EXPECT_FALSE(lifecycle.inBackground());
  EXPECT_EQ(app.calls, (std::vector<std::string>{"start", "background", "foreground"}));
}

TEST_F(LifecycleTest, HostPauseCancelsTheTouchFirst) {
  host::Lifecycle lifecycle(app, host::Lifecycle::LaunchConsent::Never);
  open(lifecycle);
  lifecycle.input().touchBegan({10, 10});
  app.touching = lifecycle.input().isTouching();
  ASSERT_TRUE(app.touching);
  lifecycle.hostPause();
  EXPECT_FALSE(lifecycle.input().isTouching());
  EXPECT_FALSE(lifecycle.inBackground());
  EXPECT_EQ(app.calls.back(), "pause while touching");
}

TEST_F(LifecycleTest, AsksForConsentAfterTheFirstShownFrameOnlyWhereTheHostAsksAndNoAnswerIsKept) {
  struct Case {
    host::Lifecycle::LaunchConsent consent;
    bool unanswered;
    int requests;
  };
  const Case cases[] = {
      {host::Lifecycle::LaunchConsent::Ask, true, 1},
      {host::Lifecycle::LaunchConsent::Ask, false, 0},
      {host::Lifecycle::LaunchConsent::Never, true, 0},
  };
  for (const Case& c : cases) {
    RecordingApp asked;
    asked.unanswered = c.unanswered;
    host::Lifecycle lifecycle(asked, c.consent);
    lifecycle.makeServices(testSetup());
    for (int frame = 0; frame < 3; ++frame) lifecycle.frameShown();
    EXPECT_EQ(std::count(asked.calls.begin(), asked.calls.end(), "consent"), c.requests)
        << "unanswered " << c.unanswered;
  }
}

TEST_F(LifecycleTest, TakesNoScreenshotWithoutAScreen) {
  host::Lifecycle lifecycle(app, host::Lifecycle::LaunchConsent::Never);
  open(lifecycle);
  std::string error;
  EXPECT_FALSE(lifecycle.saveScreenshot("unused.png", error));
  EXPECT_EQ(error, "nothing to draw with");
}

}  // namespace
