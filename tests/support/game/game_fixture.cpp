#include "tests/support/game/game_fixture.h"

#include <filesystem>
#include <memory>

#include "game/app/host_class.h"
#include "game/app/screen_setup.h"
#include "game/app/tindrakel_manager.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/in_process_java_bridge.h"
#include "engine/platform/settings_store.h"
#include "game/session/game_settings_manager.h"

namespace testing_support {
namespace {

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

void GameFixture::SetUp() {
  EngineFixture::SetUp();
  engine::FileUtils::shared().setSearchPaths({});
  engine::SettingsStore::shared().resetForTests();
  engine::Device::setBackend(std::make_unique<TestDevice>(device));
  auto audio = std::make_unique<engine::RecordingAudioBackend>();
  audio_ = audio.get();
  engine::AudioEngine::setBackend(std::move(audio));
  engine::AudioEngine::setPathResolver(
      [](const std::string& name) { return engine::FileUtils::shared().fullPathForFilename(name); });

  auto bridge = std::make_unique<engine::InProcessJavaBridge>();
  const std::string host = tindrakel::hostActivityClass();
  bridge->addIntMethod(host, "getConsentStatus", "()I", [this] {
    hostCalls.push_back("getConsentStatus");
    return consentStatus;
  });
  for (const char* method : {"acceptNonpersonalizedAd", "refuseNonpersonalizedAd", "refuseNonpersonalizedAdAtStg"}) {
    bridge->addVoidMethod(host, method, "()V", [this, method] { hostCalls.push_back(method); });
  }
  engine::JavaBridge::setShared(std::move(bridge));
  // Missions drawn from a fixed seed sequence keep the tests repeatable.
  tindrakel::GameSettingsManager::setSeedSource([counter = 0u]() mutable { return 12345u + counter++; });
}

void GameFixture::TearDown() {
  engine::Director::shared().reset();
  tindrakel::GameSettingsManager::destroyInstance();
  tindrakel::TindrakelManager::destroyInstance();
  tindrakel::GameSettingsManager::setSeedSource(nullptr);
  engine::JavaBridge::setShared(nullptr);
  engine::AudioEngine::setBackend(nullptr);
  engine::AudioEngine::setPathResolver(nullptr);
  engine::Device::setBackend(nullptr);
  engine::SettingsStore::shared().resetForTests();
  engine::FileUtils::shared().setSearchPaths({});
  EngineFixture::TearDown();
}

void GameFixture::startManager(engine::Size frame) {
  engine::Director::shared().getView().setFrameSize(frame.width, frame.height);
  engine::Director::shared().setViewCreated(true);
  tindrakel::TindrakelManager* manager = tindrakel::TindrakelManager::getInstance();
  ASSERT_NE(manager, nullptr);
  tindrakel::applyScreenSetup(*manager);
}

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

std::vector<std::string> GameFixture::playedSounds() const {
  std::vector<std::string> names;
  for (const std::string& path : audio_->played) names.push_back(std::filesystem::path(path).stem().string());
  return names;
}

}  // namespace testing_support
