#include "game/app/game_application.h"

#include "engine/core/log.h"
#include "engine/platform/audio_engine.h"
#include "engine/render/preload.h"
#include "engine/scene/director.h"
#include "game/app/damaged_scene.h"
#include "game/app/install_check.h"
#include "game/app/screen_pictures.h"
#include "game/app/screen_setup.h"
#include "game/app/tindrakel_manager.h"
#include "game/scenes/front/menseki_scene.h"
#include "game/session/game_settings_manager.h"

namespace tindrakel {

GameApplication::GameApplication() = default;

GameApplication::~GameApplication() {
  installNotice_.reset();
  engine::AudioEngine::end();
  if (getTKManager()) {
    TindrakelManager::destroyInstance();
    setTKManager(nullptr);
  }
  GameSettingsManager::destroyInstance();
}

bool GameApplication::applicationDidFinishLaunching() {
  engine::Director& director = engine::Director::shared();
  // The host opens the "Tindrakel" window before the engine is ready; a
  // host without one gets the view attached here.
  if (!director.hasView()) director.setViewCreated(true);
  director.setDisplayStats(false);
  director.setAnimationInterval(1.0 / 60);

  setTKManager(TindrakelManager::getInstance());
  if (!getTKManager()) {
    engine::log("Failed to get TindrakelManager instance @ GameApplication.");
    return false;
  }
  applyScreenSetup(*getTKManager());
  installNotice_ = std::make_unique<InstallNotice>();
  // The first screen's pictures: the workers decode from the last while the
  // install is checked and the screen, built then, decodes from the first,
  // so the first frame comes sooner.
  const std::vector<std::string> first = picturesShownOn("mensekiScene");
  engine::preloadPictures({first.rbegin(), first.rend()}, nullptr);
  checkInstall();
  director.runWithScene(workingScene(MensekiScene::createScene()));
  return true;
}

void GameApplication::applicationDidEnterBackground() {
  engine::Director::shared().stopAnimation();
  engine::AudioEngine::pauseAll();
}

void GameApplication::applicationWillEnterForeground() {
  engine::Director::shared().startAnimation();
  engine::AudioEngine::resumeAll();
}

void GameApplication::initContextAttributes() {
  engine::ContextAttributes attributes;
  attributes.red = attributes.green = attributes.blue = attributes.alpha = 8;
  attributes.depth = 24;
  attributes.stencil = 8;
  attributes.multisamplingCount = 0;
  setContextAttributes(attributes);
}

}  // namespace tindrakel
