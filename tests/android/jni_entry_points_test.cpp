// The game as the Android host activity sees it, in a real Java VM: the
// Android library loaded from Java, its native methods called from Java, and
// the consent operations reaching the activity's static methods through JNI.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/backend/default/in_process_java_bridge.h"
#include "engine/platform/engine_services.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "game/app/consent_helper.h"
#include "game/app/tindrakel_manager.h"
#include "game/net/load_new_version_from_xml_manager.h"
#include "game/scenes/front/menseki_scene.h"
#include "game/scenes/front/title_scene.h"
#include "tests/support/android/java_host.h"
#include "tests/support/game/game_fixture.h"

namespace {

using testing_support::JavaHost;
using tindrakel::ConsentHelper;

// Puts the game on top of a Java host: the base fixture first, then the VM's host, then the
// library loaded through it. TearDown resets the director before the base fixture goes down.
// `host` is a plain pointer that this class does not delete.
class HostActivityTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Saved before the first ASSERT that can leave SetUp early, because GoogleTest runs TearDown
    // even then and the old URL is put back there.
    versionUrl = tindrakel::LoadNewVersionFromXmlManager::getURL();
    // Nothing listens there: the disclaimer shows at once.
    tindrakel::LoadNewVersionFromXmlManager::setURL("https://127.0.0.1:1/android.xml");
    std::string error;
    host = JavaHost::start(JavaHost::Variant::Full, error);
    ASSERT_NE(host, nullptr) << error;
    ASSERT_TRUE(host->loadGame(error)) << error;
    // Drops whatever calls were recorded during loading, so that a test's own takeCalls() can be
    // compared with an exact list.
    host->takeCalls();
    host->setConsentStatus(0);
  }
  void TearDown() override {
    engine::Director::shared().reset();
    tindrakel::LoadNewVersionFromXmlManager::setURL(versionUrl);
    GameFixture::TearDown();
  }

  JavaHost* host = nullptr;
  std::string versionUrl;
};

TEST_F(HostActivityTest, LoadingTheLibraryGivesTheGameTheJniBridge) {
  EXPECT_EQ(dynamic_cast<engine::InProcessJavaBridge*>(engine::JavaBridge::shared()), nullptr);
  host->setConsentStatus(2);
  EXPECT_EQ(ConsentHelper::getInstance()->getConsentStatus(), 2);
  EXPECT_EQ(host->takeCalls(), "getConsentStatus");
  EXPECT_TRUE(hostCalls.empty());  // the in-process host heard nothing
  // No manager was started in this test, so the helper obtained through getInstance is destroyed
  // by hand.
  ConsentHelper::destroyInstance();
}

TEST_F(HostActivityTest, EveryConsentOperationReachesItsJavaMethod) {
  startManager();
  ConsentHelper* helper = tindrakel::TindrakelManager::getInstance()->getCHelper();
  ASSERT_NE(helper, nullptr);
  host->setConsentStatus(3);
  // Cleared after startManager, since the log is compared below as a whole list, in order.
  logs.clear();
  EXPECT_EQ(helper->getConsentStatus(), 3);
  helper->acceptNonPersonalizedAd();
  helper->refuseNonPersonalizedAd();
  helper->acceptNonpersonalizedAdAtSettings();
  helper->refuseNonpersonalizedAdAtSettings();
  // Accepting at the settings reaches the same Java method as accepting at the start, while
  // refusing there has a method of its own. Only the log tells the two accepts apart, by the
  // capital P in "NonPersonalized".
  EXPECT_EQ(host->takeCalls(),
            "getConsentStatus,acceptNonpersonalizedAd,refuseNonpersonalizedAd,acceptNonpersonalizedAd,"
            "refuseNonpersonalizedAdAtStg");
  EXPECT_EQ(logs.lines(),
            (std::vector<std::string>{"Call getConsentStatus().", "Call acceptNonPersonalizedAd().",
                                      "Call refuseNonPersonalizedAd().", "Call acceptNonpersonalizedAd().",
                                      "Call refuseNonpersonalizedAdAtStg()."}));
}

TEST_F(HostActivityTest, AnExceptionInAHostMethodIsLoggedAndClearedAndTheGameGoesOn) {
  startManager();
  ConsentHelper* helper = tindrakel::TindrakelManager::getInstance()->getCHelper();
  ASSERT_TRUE(host->call("throwOnNextCall"));
  helper->acceptNonPersonalizedAd();
  EXPECT_TRUE(logs.contains("Java exception in acceptNonpersonalizedAd."));
  EXPECT_FALSE(host->exceptionPending());

  ASSERT_TRUE(host->call("throwOnNextCall"));
  // The host would answer 2, but the armed exception comes first, so the first read gives 0. The
  // second read gives 2: the exception is thrown once only, and the 0 is not remembered.
  host->setConsentStatus(2);
  EXPECT_EQ(helper->getConsentStatus(), 0);  // a status that threw counts as unknown
  EXPECT_FALSE(host->exceptionPending());
  EXPECT_EQ(helper->getConsentStatus(), 2);
}

TEST_F(HostActivityTest, PauseFromJavaStartsTheTitleWhenNothingRuns) {
  startManager();
  ASSERT_TRUE(host->call("onPause"));
  EXPECT_TRUE(logs.contains("Call receiveInterrupt()."));
  EXPECT_NE(runningLayerAs<tindrakel::TitleScene>(), nullptr);
}

TEST_F(HostActivityTest, TrimMemoryFromJavaDropsTexturesNothingUses) {
  startManager();
  ASSERT_NE(engine::TextureCache::shared().addImage("background.png"), nullptr);
  stepFrames(1);
  ASSERT_TRUE(host->call("onTrimMemory"));
  EXPECT_TRUE(logs.contains("Call removeUnusedTextures()."));
  // The count covers the whole cache, not just the picture added above, so this holds only while
  // nothing keeps a texture in use; the test runs no scene of its own.
  EXPECT_EQ(engine::TextureCache::shared().textureCount(), 0u);
}

// Goes the full circle: Java asks, the running disclaimer scene opens its consent layer, the tap
// on the agree button closes it, and the answer arrives as a single Java call.
TEST_F(HostActivityTest, ConsentAskedFromJavaIsAnsweredBackToJava) {
  startManager();
  runScene(tindrakel::MensekiScene::createScene());
  auto* scene = runningLayerAs<tindrakel::MensekiScene>();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(host->call("askForConsent"));
  EXPECT_TRUE(logs.contains("Call appearConsentAlert()."));
  ASSERT_NE(scene->getConsentLayer(), nullptr);
  tap(scene->getConsentAgreeBtn());
  EXPECT_EQ(scene->getConsentLayer(), nullptr);
  EXPECT_EQ(host->takeCalls(), "acceptNonpersonalizedAd");
}

// The child process of the next test: a VM whose host lacks
// "refuseNonpersonalizedAdAtStg". Prints what it saw; 0 when all was right.
int runWithoutSettingsRefusal() {
  // No fixture runs in the child, so it sets up the engine services itself.
  engine::EngineServices services;
  std::string error;
  JavaHost* host = JavaHost::start(JavaHost::Variant::WithoutSettingsRefusal, error);
  if (!host || !host->loadGame(error)) {
    std::cerr << error << std::endl;
    // 2 means the host never came up, 1 that it ran but a check failed; the parent accepts only 0.
    return 2;
  }
  testing_support::LogCapture logs;
  ConsentHelper* helper = ConsentHelper::getInstance();
  helper->refuseNonpersonalizedAdAtSettings();
  const std::vector<std::string> expected = {"Call refuseNonpersonalizedAdAtStg().",
                                             "error refuseNonpersonalizedAdAtStg."};
  const bool logged = logs.lines() == expected;
  const bool cleared = !host->exceptionPending();
  // Another refusal, whose Java method does exist, shows that JNI still works after the failed
  // lookup. The recorded calls must hold this one alone, so the missing method left no entry.
  helper->refuseNonPersonalizedAd();
  const bool goesOn = host->takeCalls() == "refuseNonpersonalizedAd";
  std::cerr << "logged " << logged << " cleared " << cleared << " goes on " << goesOn << std::endl;
  return logged && cleared && goesOn ? 0 : 1;
}

// A process holds one VM, so the host without the method runs in a child.
TEST(HostActivityWithoutMethodTest, AMissingHostMethodIsLoggedAndTheGameGoesOn) {
  // The "threadsafe" style runs the test binary anew for the child instead of only forking, so the
  // child does not inherit a VM that earlier tests created and can start its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern is matched against the child's stderr, which is why the summary is printed there;
  // on a mismatch it shows which of the three checks failed.
  EXPECT_EXIT(std::exit(runWithoutSettingsRefusal()), ::testing::ExitedWithCode(0),
              "logged 1 cleared 1 goes on 1");
}

}  // namespace
