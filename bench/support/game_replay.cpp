#include "bench/support/game_replay.h"

#include <iterator>

#include "bench/support/screens.h"
#include "engine/platform/http_client.h"
#include "engine/scene/director.h"
#include "game/net/load_new_version_from_xml_manager.h"
#include "game/results/ranking_scene.h"
#include "game/scenes/front/howmany_scene.h"
#include "game/scenes/front/menseki_scene.h"
#include "game/scenes/front/title_scene.h"
#include "game/scenes/play/main_scene.h"
#include "game/scenes/play/mission_scene.h"
#include "game/scenes/play/result_scene.h"

namespace bench {
namespace {

using testing_support::GameHarness;

constexpr int kFramesPerSecond = 60;
// No step of the script takes a screen this long.
constexpr int kStuckFrames = 90 * kFramesPerSecond;
// Head-counts of the games, in turn.
constexpr int kHeadCounts[] = {4, 3, 5, 2};
// Play before the team presses its button.
constexpr int kPlayFrames = 4 * kFramesPerSecond;
// The mission of each game lost to a wall (1-based).
constexpr int kLostMission = 2;

// The address the version check uses when no test changed it.
const std::string& defaultVersionUrl() {
  static const std::string url = tindrakel::LoadNewVersionFromXmlManager::getURL();
  return url;
}

}  // namespace

GameReplay::~GameReplay() {
  if (!versionServer_) return;
  engine::HttpClient::shared().shutdown();
  engine::HttpClient::shared().setAllowPlainHttp(false);
  tindrakel::LoadNewVersionFromXmlManager::setURL(defaultVersionUrl());
}

bool GameReplay::startAtLaunch() {
  versionServer_ = std::make_unique<engine_test::LocalHttpServer>();
  versionServer_->route("/android.xml", engine_test::LocalHttpServer::Reply::withBody(
                                            "<document><contents><newVersion>" TK_VERSION
                                            "</newVersion></contents></document>"));
  engine::HttpClient::shared().setAllowPlainHttp(true);
  defaultVersionUrl();  // kept before it is changed
  tindrakel::LoadNewVersionFromXmlManager::setURL(versionServer_->url("/android.xml"));
  engine::Scene* disclaimer = tindrakel::MensekiScene::createScene();
  if (!disclaimer) return false;
  engine::Director::shared().runWithScene(disclaimer);
  return true;
}

bool GameReplay::start() {
  engine::Scene* title = tindrakel::TitleScene::createScene();
  if (!title) return false;
  engine::Director::shared().runWithScene(title);
  return true;
}

void GameReplay::step() { engine::Director::shared().mainLoop(1.0f / kFramesPerSecond); }

void GameReplay::frame() {
  act();
  step();
}

void GameReplay::act() {
  if (!GameHarness::acceptsInput()) return;
  engine::Node* layer = GameHarness::runningLayer();
  if (!layer) return;
  if (layer != layer_) {
    layer_ = layer;
    sceneFrames_ = 0;
    phase_ = 0;
    phaseFrames_ = 0;
  }
  ++sceneFrames_;
  ++phaseFrames_;
  if (sceneFrames_ > kStuckFrames && !stuck_) {
    stuck_ = true;
    stuckOn_ = layer->getName();
  }
  const std::string& name = layer->getName();
  if (name == "mensekiScene") {
    actOnDisclaimer();
  } else if (name == "titleScene") {
    actOnTitle();
  } else if (name == "howmanyScene") {
    actOnHowmany();
  } else if (name == "missionScene") {
    actOnMission();
  } else if (name == "mainScene") {
    actOnPlay();
  } else if (name == "resultScene") {
    actOnResult();
  } else if (name == "rankingScene") {
    actOnRanking();
  }
}

void GameReplay::tapWhen(int at, const engine::Node* node) {
  if (phaseFrames_ >= at && (phaseFrames_ - at) % kFramesPerSecond == 0) harness_.tap(node);
}

void GameReplay::actOnDisclaimer() {
  // The agree button appears once the version check answered.
  auto* disclaimer = GameHarness::runningLayerAs<tindrakel::MensekiScene>();
  if (disclaimer->getAgreeBtn() && disclaimer->getAgreeBtn()->isEnabled())
    tapWhen(30, disclaimer->getAgreeBtn());
  else
    phaseFrames_ = 0;
}

void GameReplay::actOnTitle() {
  missionOfGame_ = 0;
  tapWhen(30, GameHarness::runningLayerAs<tindrakel::TitleScene>()->getPlayBtn());
}

void GameReplay::actOnHowmany() {
  auto* scene = GameHarness::runningLayerAs<tindrakel::HowmanyScene>();
  if (scene->isPrepared()) {
    if (phase_ == 0) {
      phase_ = 1;
      phaseFrames_ = 1;
    }
    tapWhen(90, scene->getOkBtn());
    return;
  }
  const int players = kHeadCounts[gamesFinished_ % std::size(kHeadCounts)];
  if (phaseFrames_ == 40 && scene->getPlayersChoice() != players)
    harness_.tap(scene->getHowmanySwitches()[static_cast<size_t>(players - 2)]);
  tapWhen(70, scene->getOkBtn());
}

void GameReplay::actOnMission() {
  if (sceneFrames_ == 1) ++missionOfGame_;
  tapWhen(75, GameHarness::runningLayerAs<tindrakel::MissionScene>()->getOkBtn());
}

void GameReplay::actOnPlay() {
  auto* play = GameHarness::runningLayerAs<tindrakel::MainScene>();
  const tindrakel::PlayState state = play->getPlayState();
  if (state == tindrakel::PlayState::CountDown) {
    phase_ = 0;
    phaseFrames_ = 0;
    return;
  }
  if (state == tindrakel::PlayState::Playing) {
    if (phase_ == 0) {
      phase_ = 1;
      phaseFrames_ = 1;
    }
    if (missionOfGame_ == kLostMission) {
      // Held hard to one side: the ball runs into the wall.
      GameHarness::tilt(0.6, 0.1);
    } else {
      // Rocked gently to and fro: the ball wanders but stays clear of the walls.
      gentleTilt(phaseFrames_);
    }
    if (missionOfGame_ != kLostMission && phaseFrames_ == kPlayFrames) harness_.tap(play->getBottomBtn());
    return;
  }
  if (phase_ != 2) {
    phase_ = 2;
    phaseFrames_ = 1;
    ++missionsPlayed_;
  }
  tapWhen(60, play->getBottomBtn());
}

void GameReplay::actOnResult() {
  tapWhen(150, GameHarness::runningLayerAs<tindrakel::ResultScene>()->getEndBtn());
}

void GameReplay::actOnRanking() {
  if (phaseFrames_ == 90) ++gamesFinished_;
  tapWhen(90, GameHarness::runningLayerAs<tindrakel::RankingScene>()->getBackBtn());
}

}  // namespace bench
