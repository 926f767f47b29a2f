/*
 * Takes the application through launch, background, foreground and destruction, and checks the
 * state it leaves in the director, the audio engine and the singletons. The frame size and the
 * version URL are set before launch, because launching measures the one and the first scene uses
 * the other. Scenes have to be reset before the managers they hold go away, both in TearDown and
 * where a test destroys the application itself.
 */
#include "game/app/game_application.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "game/app/tindrakel_manager.h"
#include "game/net/load_new_version_from_xml_manager.h"
#include "game/scenes/front/menseki_scene.h"
#include "game/session/game_settings_manager.h"
#include "tests/support/game/game_fixture.h"

namespace {

using tindrakel::GameApplication;
using tindrakel::TindrakelManager;

class GameApplicationTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The URL is shared by the whole process, so it is kept here and put back in TearDown.
    versionUrl = tindrakel::LoadNewVersionFromXmlManager::getURL();
    // Nothing listens there: the check fails at once and shows the disclaimer.
    tindrakel::LoadNewVersionFromXmlManager::setURL("https://127.0.0.1:1/android.xml");
    // A tall frame, 2340 / 1080 or about 2.17 to 1, which the launch test expects to be classed as
    // ExtraLong.
    engine::Director::shared().getView().setFrameSize(1080, 2340);
  }
  void TearDown() override {
    engine::Director::shared().reset();  // scenes first: they hold the managers
    tindrakel::LoadNewVersionFromXmlManager::setURL(versionUrl);
    GameFixture::TearDown();
  }

  std::string versionUrl;
};

TEST_F(GameApplicationTest, StartUpMeasuresSetsUpAndRunsTheDisclaimer) {
  GameApplication app;
  engine::Director& director = engine::Director::shared();
  // Switched on beforehand so that the later false proves launching turned it off.
  director.setDisplayStats(true);
  ASSERT_TRUE(app.applicationDidFinishLaunching());

  EXPECT_TRUE(director.hasView());
  EXPECT_FALSE(director.isDisplayStats());
  EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
  ASSERT_NE(app.getTKManager(), nullptr);
  EXPECT_EQ(app.getTKManager(), TindrakelManager::getInstance());
  EXPECT_EQ(app.getTKManager()->getDLType(), tindrakel::DeviceLengthType::ExtraLong);
  EXPECT_EQ(director.getView().getDesignResolutionSize(), engine::Size(1280, 1920));
  EXPECT_EQ(engine::FileUtils::shared().getSearchPaths(),
            (std::vector<std::string>{"res2x", "sounds", "fonts"}));
  // The first scene runs without a transition.
  EXPECT_STREQ(director.getRunningScene()->typeName(), "Scene");
  EXPECT_NE(runningLayerAs<tindrakel::MensekiScene>(), nullptr);
}

TEST_F(GameApplicationTest, BackgroundStopsFramesAndSoundsForegroundResumesThem) {
  GameApplication app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  engine::Director& director = engine::Director::shared();
  const uint64_t frames = director.getTotalFrames();

  app.applicationDidEnterBackground();
  EXPECT_FALSE(director.isAnimating());
  EXPECT_EQ(audio().pauseAllCount, 1);
  // Steps taken in the background must leave the frame count where it was.
  stepFrames(10);
  EXPECT_EQ(director.getTotalFrames(), frames);

  app.applicationWillEnterForeground();
  EXPECT_TRUE(director.isAnimating());
  EXPECT_EQ(audio().resumeAllCount, 1);
  stepFrames(10);
  // Exactly ten more: the steps made in the background are not caught up afterwards.
  EXPECT_EQ(director.getTotalFrames(), frames + 10);
}

TEST_F(GameApplicationTest, AsksForAnEightBitSurfaceWithDepthAndStencil) {
  GameApplication app;
  app.initContextAttributes();
  const engine::ContextAttributes& attributes = app.getContextAttributes();
  // Gathered into vectors so that one comparison covers all seven values and a failure prints them
  // together.
  EXPECT_EQ(std::vector<int>({attributes.red, attributes.green, attributes.blue, attributes.alpha,
                              attributes.depth, attributes.stencil, attributes.multisamplingCount}),
            std::vector<int>({8, 8, 8, 8, 24, 8, 0}));
}

TEST_F(GameApplicationTest, EndingTheApplicationEndsAudioManagerAndSession) {
  {
    // The inner block matters: the application is destroyed at its closing brace, and the checks
    // after it look at what that destructor ended.
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    engine::Director::shared().reset();
    // State that only lives in the singletons, never in the store.
    TindrakelManager::getInstance()->setRatio(3.0f);
    tindrakel::GameSettingsManager::getInstance()->teamName = "left behind";
  }
  EXPECT_EQ(audio().endCount, 1);
  // A surviving manager would still answer 3.0, the value set inside the block.
  EXPECT_EQ(TindrakelManager::getInstance()->getRatio(), 2.0f);  // measured afresh
  EXPECT_NE(tindrakel::GameSettingsManager::getInstance()->teamName, "left behind");
}

}  // namespace
