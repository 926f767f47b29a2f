// A game in progress for the briefing and play scene tests: a session
// sized for a head-count and moved on to a mission, the digit sheet loaded
// as the briefing before a mission loads it, and the steps a team takes.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/event/acceleration.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "game/app/tindrakel_manager.h"
#include "game/scenes/play/main_scene.h"
#include "game/session/game_settings_manager.h"
#include "game/widgets/alert_layer.h"
#include "tests/support/game/game_fixture.h"

namespace testing_support {

class PlayFixture : public GameFixture {
 protected:
  // The session of a game for players at mission missionNo (1-based).
  tindrakel::GameSettingsManager& startSession(int players, int missionNo = 1) {
    tindrakel::GameSettingsManager& session = *tindrakel::GameSettingsManager::getInstance();
    session.countGamesWithPlayers(players);
    session.setRestGames(session.getTotalGames() - missionNo + 1);
    session.makeMissions();
    engine::SpriteFrameCache::shared().addSpriteFramesWithFile("digitalnum_sprites.plist");
    return session;
  }
  static tindrakel::GameSettingsManager& session() { return *tindrakel::GameSettingsManager::getInstance(); }
  // Ends the scenes and managers of the phone before, as a new launch on
  // another phone would, and starts a game for players on this frame.
  void relaunchOn(engine::Size frame, int players) {
    engine::Director::shared().reset();
    tindrakel::GameSettingsManager::destroyInstance();
    tindrakel::TindrakelManager::destroyInstance();
    startManager(frame);
    startSession(players);
  }

  tindrakel::MainScene* play() const { return runningLayerAs<tindrakel::MainScene>(); }
  // Runs the play scene and steps through its count-down.
  tindrakel::MainScene* startPlay() {
    runScene(tindrakel::MainScene::createScene());
    waitForPlay();
    return play();
  }
  // Steps until the count-down has handed over to play (at most 7 s).
  void waitForPlay() {
    for (int frame = 0; frame < 7 * 60 && play()->getPlayState() != tindrakel::PlayState::Playing; ++frame)
      stepFrames(1);
    ASSERT_EQ(play()->getPlayState(), tindrakel::PlayState::Playing);
  }
  static void tilt(double x, double y) {
    engine::Acceleration sample;
    sample.x = x;
    sample.y = y;
    engine::Director::shared().getEventDispatcher().dispatchAcceleration(sample);
  }
  // Lets the slide to the next scene finish.
  void finishTransition() { step(0.6); }
  std::string runningLayerName() const { return runningLayer() ? runningLayer()->getName() : std::string(); }

  tindrakel::AlertLayer* alert() const { return dynamic_cast<tindrakel::AlertLayer*>(node("alert")); }
  size_t alertCount() const {
    size_t count = 0;
    for (engine::Node* child : runningLayer()->getChildren()) count += child->getName() == "alert";
    return count;
  }
  static std::string frameOf(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite ? sprite->getSpriteFrameName() : std::string("(no sprite)");
  }
};

}  // namespace testing_support
