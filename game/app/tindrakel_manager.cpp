#include "game/app/tindrakel_manager.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

#include "engine/core/log.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/device.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/transition.h"
#include "game/app/consent_helper.h"
#include "game/app/constants.h"
#include "game/app/scene_base.h"
#include "game/app/screen_setup.h"
#include "game/app/settings_keys.h"
#include "game/results/results_data.h"
#include "game/results/results_manager.h"
#include "game/scenes/front/title_scene.h"

namespace tindrakel {
namespace {

constexpr int kFirstLaunchGameLevel = 2;
// The launch mark is the host's count plus one: a count held to this range
// can neither overflow the mark nor make it 0, which would read as a first
// launch next time and wipe the results and settings.
constexpr int kMaxLaunchCount = std::numeric_limits<int>::max() - 1;

// The scene the host's calls are meant for: the running one, or during a
// slide the one coming in, which is built already and runs a moment later.
engine::Scene* sceneForHost() {
  engine::Scene* scene = engine::Director::shared().getRunningScene();
  if (auto* slide = dynamic_cast<engine::TransitionScene*>(scene)) return slide->getInScene();
  return scene;
}

void writeFirstLaunchDefaults(engine::SettingsStore& store) {
  store.setStringForKey(KEY_TEAM_NAME, DEFAULT_TEAM_NAME);
  store.flush();
  store.setIntegerForKey(KEY_GAME_LEVEL, kFirstLaunchGameLevel);
  store.flush();
  store.setBoolForKey(KEY_SOUND_ON_FLAG, true);
  store.flush();
  for (int row = 0; row < RESULTS_ROW_COUNT; ++row) {
    char key[32];
    std::snprintf(key, sizeof key, KEY_RESULTS_FORMAT, row);
    store.setStringForKey(key, EMPTY_RESULTS_RECORD);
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
  const int launchCount = std::clamp(store.getIntegerForKey(KEY_LAUNCH_COUNT, 0), 0, kMaxLaunchCount);
  store.setIntegerForKey(KEY_LAUNCH_TIME, launchCount + 1);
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

void TindrakelManager::vibrate(int milliseconds) {
  if (soundOnFlag) engine::Device::vibrate(milliseconds);
}

void TindrakelManager::receiveInterrupt() {
  engine::Director& director = engine::Director::shared();
  engine::Scene* scene = sceneForHost();
  engine::Node* layer = scene ? scene->getLayer() : nullptr;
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
  if (auto* screen = dynamic_cast<SceneBase*>(layer)) screen->onHostPause();
}

void TindrakelManager::appearConsentAlert() {
  engine::Scene* scene = sceneForHost();
  if (auto* screen = dynamic_cast<SceneBase*>(scene ? scene->getLayer() : nullptr))
    screen->onConsentRequest();
}

}  // namespace tindrakel
