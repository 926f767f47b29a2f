/*
 * Replaces the plain engine set-up with a game harness whose device, audio and consent host report
 * into the fixture, so tests can choose answers and inspect calls. SetUp() only builds the
 * services; startManager() then starts the app manager, and runScene() puts a scene on the
 * director.
 */
#include "tests/support/game/game_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/scene/transition.h"

namespace testing_support {
namespace {

// Keeps only a reference to the test's state, so a language or platform changed during a test is
// seen at the next query. The state must outlive the device.
class TestDevice : public engine::DeviceBackend {
 public:
  explicit TestDevice(TestDeviceState& state) : state_(state) {}
  engine::LanguageType language() const override { return state_.language; }
  engine::TargetPlatform targetPlatform() const override { return state_.platform; }
  bool openUrl(const std::string& url) override {
    state_.openedUrls.push_back(url);
    return true;
  }
  void endApplication() override { ++state_.endRequests; }

 private:
  TestDeviceState& state_;
};

}  // namespace

// Does not call the base SetUp(), because the harness makes the engine services itself; the base
// pointer stays null and its reset in TearDown() does nothing.
void GameFixture::SetUp() {
  engine::EngineServices::Setup setup;
  setup.device = std::make_unique<TestDevice>(device);
  auto audio = std::make_unique<testing_support::RecordingAudioBackend>();
  // Taken before ownership moves into the setup. The pointer is good only while the harness lives.
  audio_ = audio.get();
  setup.audio = std::move(audio);
  // Passed by address, so the test can change the status after set-up.
  setup.javaBridge = makeConsentHost(&consentStatus, &hostCalls);
  harness_ = std::make_unique<GameHarness>(TK_TEST_ASSETS, std::move(setup));
  useDefaultView();
}

void GameFixture::TearDown() {
  harness_.reset();
  EngineFixture::TearDown();
}

void GameFixture::startManager(engine::Size frame) { ASSERT_TRUE(harness_->start(frame)); }

void GameFixture::runScene(engine::Scene* scene) {
  ASSERT_NE(scene, nullptr);
  engine::Director::shared().runWithScene(scene);
  stepFrames(1);
}

engine::Node* GameFixture::runningLayer() const {
  engine::Scene* scene = engine::Director::shared().getRunningScene();
  return scene ? scene->getLayer() : nullptr;
}

void GameFixture::pressBack() {
  engine::Director::shared().getEventDispatcher().dispatchKeyReleased(engine::KeyCode::Back);
}

void GameFixture::tapRepeatedly(const engine::Node* button) {
  ASSERT_NE(button, nullptr);
  // No frame runs between these two taps, so the second arrives before the scene change can show.
  tap(button);
  tap(button);
  stepFrames(1);
  engine::Scene* slide = engine::Director::shared().getRunningScene();
  ASSERT_NE(dynamic_cast<engine::TransitionScene*>(slide), nullptr);
  tap(button);
  stepFrames(1);
  // Comparing pointers shows that the third tap did not replace the running slide with another.
  EXPECT_EQ(engine::Director::shared().getRunningScene(), slide);
}

std::vector<std::string> GameFixture::playedSounds() const {
  std::vector<std::string> names;
  // Reduces a path such as sounds/click.mp3 to click.
  for (const std::string& path : audio_->played) names.push_back(std::filesystem::path(path).stem().string());
  return names;
}

}  // namespace testing_support
