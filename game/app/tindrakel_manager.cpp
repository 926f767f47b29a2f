#include "game/app/tindrakel_manager.h"

#include <cstdio>
#include <new>

#include "game/app/consent_helper.h"
#include "game/app/constants.h"
#include "game/app/screen_setup.h"
#include "engine/core/log.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "game/scenes/front/menseki_scene.h"
#include "game/scenes/front/title_scene.h"
#include "game/scenes/play/main_scene.h"
#include "game/scenes/play/result_scene.h"

namespace tindrakel {
namespace {

constexpr const char* kDefaultTeamName = "Super Team";
constexpr int kDefaultGameLevel = 2;
constexpr int kResultRows = 10;
// An empty row of the results table.
constexpr const char* kEmptyResultRow = "----------_000_000000";

// The running scene's layer: its second child, after the default camera.
engine::Node* runningLayer() {
  engine::Scene* scene = engine::Director::shared().getRunningScene();
  return scene ? scene->getLayer() : nullptr;
}

void writeFirstLaunchDefaults(engine::SettingsStore& store) {
  store.setStringForKey(KEY_TEAM_NAME, kDefaultTeamName);
  store.flush();
  store.setIntegerForKey(KEY_GAME_LEVEL, kDefaultGameLevel);
  store.flush();
  store.setBoolForKey(KEY_SOUND_ON_FLAG, true);
  store.flush();
  for (int row = 0; row < kResultRows; ++row) {
    char key[32];
    std::snprintf(key, sizeof key, KEY_RESULTS_FORMAT, row);
    store.setStringForKey(key, kEmptyResultRow);
    store.flush();
  }
}

}  // namespace

TindrakelManager* TindrakelManager::sharedTKManager_ = nullptr;

TindrakelManager* TindrakelManager::getInstance() {
  if (sharedTKManager_) return sharedTKManager_;
  sharedTKManager_ = new (std::nothrow) TindrakelManager();
  // Stored before init so that anything init reaches finds this instance.
  if (sharedTKManager_) sharedTKManager_->init();
  return sharedTKManager_;
}

void TindrakelManager::destroyInstance() {
  if (sharedTKManager_ && sharedTKManager_->getCHelper()) {
    ConsentHelper::destroyInstance();
    sharedTKManager_->setCHelper(nullptr);
  }
  delete sharedTKManager_;
  sharedTKManager_ = nullptr;
}

void TindrakelManager::init() {
  engine::SettingsStore& store = engine::SettingsStore::shared();
  if (store.getIntegerForKey(KEY_LAUNCH_TIME, 0) == 0) writeFirstLaunchDefaults(store);
  // The host may count launches; the game only marks that one has happened.
  store.setIntegerForKey(KEY_LAUNCH_TIME, store.getIntegerForKey(KEY_LAUNCH_COUNT, 0) + 1);
  store.flush();

  const engine::Size frame = engine::Director::shared().getView().getFrameSize();
  const float w = frame.width;
  const float h = frame.height;
  setRatio(pictureRatioForFrameWidth(w));
  const float designHeight = h * (DESIGN_RESOLUTION_SIZE.width / w);
  if (designHeight < DESIGN_RESOLUTION_SIZE.height) {
    setDLType(DeviceLengthType::Short);
  } else {
    setDLType(h / w >= 2.0f ? DeviceLengthType::ExtraLong : DeviceLengthType::Long);
  }

  soundOnFlag = store.getBoolForKey(KEY_SOUND_ON_FLAG, true);
  store.setBoolForKey(KEY_SOUND_ON_FLAG, soundOnFlag);
  store.flush();

  setCHelper(ConsentHelper::getInstance());
  if (!getCHelper()) engine::log("Failed to get ConsentHelper instance @ TindrakelManager.");
}

void TindrakelManager::playSound(const std::string& name) {
  if (!soundOnFlag) return;
  engine::AudioEngine::play2d(name + SOUND_FILE_EXTENSION, false, 1.0f);
}

void TindrakelManager::receiveInterrupt() {
  engine::Director& director = engine::Director::shared();
  engine::Node* layer = runningLayer();
  if (!layer) {
    // Nothing to pause: the app comes back on the title. With no scene at
    // all the title becomes the first one.
    engine::Scene* title = TitleScene::createScene();
    if (director.getRunningScene()) {
      director.replaceScene(title);
    } else {
      director.runWithScene(title);
    }
    return;
  }
  if (layer->getName() == "mainScene") {
    if (auto* play = dynamic_cast<MainScene*>(layer)) play->pauseMainScene();
  } else if (layer->getName() == "resultScene") {
    if (auto* result = dynamic_cast<ResultScene*>(layer)) result->pauseResultScene();
  }
}

void TindrakelManager::appearConsentAlert() {
  engine::Node* layer = runningLayer();
  if (!layer || layer->getName() != "mensekiScene") return;
  if (auto* menseki = dynamic_cast<MensekiScene*>(layer)) menseki->appearConsentAlert();
}

}  // namespace tindrakel
