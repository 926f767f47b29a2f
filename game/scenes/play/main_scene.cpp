/*
 * Plays one mission, with MissionFlow deciding the state and BallMotion the ball's place while
 * this scene shows both. createViews ends by starting the count-down, whose last step calls
 * startGame; from then on samples arrive in moveBall and frames in update. A wall hit, the clock
 * or the bottom button ends play, and stopPlay then cuts off both inputs before the result shows
 * and the bottom button turns into the way onward. The abort dialog pauses the flow and keeps the
 * interrupted state in its tag until it is closed.
 */
#include "game/scenes/play/main_scene.h"

#include "engine/action/basic_actions.h"
#include "engine/core/log.h"
#include "engine/event/event_listener.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "game/app/tindrakel_manager.h"
#include "game/scenes/front/title_scene.h"
#include "game/scenes/play/mission_scene.h"
#include "game/scenes/play/play_effects.h"
#include "game/scenes/play/result_scene.h"
#include "game/session/game_settings_manager.h"
#include "game/widgets/alert_layer.h"

namespace tindrakel {
namespace {

// Indexed by the session's ball number, so the order matters and createViews refuses numbers
// outside 0 to 3.
constexpr std::array<const char*, 4> kBallNames = {"ball_b", "ball_g", "ball_p", "ball_y"};
constexpr float kWallThickness = 16;
// The clock's tick in the last seconds: the count-down's step.
constexpr const char* kTickSound = "button17";
// The phone's buzz, with the sound: a burst, and a mission completed.
constexpr int kBurstBuzzMs = 200;
constexpr int kCompletedBuzzMs = 60;
constexpr engine::Vec2 kCentreAnchor{0.5f, 0.5f};
constexpr const char* kPlayAreaName = "playAreaSprt";

engine::EventDispatcher& dispatcher() { return engine::Director::shared().getEventDispatcher(); }

// Works by type, so no listener pointer has to be kept. Other acceleration listeners on the
// dispatcher go too.
void removeAccelerationListeners() {
  dispatcher().removeEventListenersForType(engine::EventListener::Type::Acceleration);
}

// A hidden sheet frame anchored at its centre, at the given place and depth.
engine::Sprite* addCentred(engine::Node* parent, const std::string& frameName, engine::Vec2 position, int z) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
  if (!sprite) return nullptr;
  sprite->setAnchorPoint(kCentreAnchor);
  sprite->setPosition(position);
  sprite->setVisible(false);
  parent->addChild(sprite, z);
  return sprite;
}

}  // namespace

std::optional<engine::Rect> MainScene::playArea() const {
  const engine::Node* area = getChildByName(kPlayAreaName);
  if (!area) return std::nullopt;
  const engine::Size& size = area->getContentSize();
  // Two opposite corners are converted instead of one corner and the size, so scaling between the
  // area and the world is included.
  const engine::Vec2 low = area->convertToWorldSpace({0, 0});
  const engine::Vec2 high = area->convertToWorldSpace({size.width, size.height});
  return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

bool MainScene::init() {
  if (!initScene("mainScene") || !attachSession()) return false;
  GameSettingsManager* session = getGSManager();
  // Comes before createViews, which shows the flow's time and mission number.
  flow.begin(*session);
  gameLevel = session->gameLevel;
  // Groups of three faces. setBottomButton uses the button's tag as the index of a group's first
  // name, so this order and the tag values must agree.
  bottomBtnImgNames = {"04play_cancelingbtn.png", "04play_cancelingbtn_hi.png", "04play_cancelingbtn_off.png",
                       "04play_nextbtn.png",      "04play_nextbtn_hi.png",      "04play_nextbtn_off.png",
                       "04play_endbtn.png",       "04play_endbtn_hi.png",       "04play_endbtn_off.png"};
  registerBackKeyListener();
  return createViews();
}

bool MainScene::createViews() {
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::shared();
  for (const char* sheet : {"play_sprites.plist", "play02_sprites.plist", "tools_sprites.plist"})
    frames.addSpriteFramesWithFile(sheet);
  const engine::Size win = winSize();

  addBackground();
  engine::Sprite* header = addCutMissionHeader(60);
  engine::Sprite* timeBase = engine::Sprite::create("timeleft_base.png");
  engine::Sprite* footer = engine::Sprite::create("mission_footer.png");
  engine::Sprite* area = engine::Sprite::create(playAreaFile());
  const int ballNo = getGSManager()->getBallImageNo();
  if (ballNo < 0 || ballNo >= static_cast<int>(kBallNames.size())) {
    engine::log("No ball picture has been drawn for this game.");
    return false;
  }
  if (!header || !timeBase || !footer || !area) return false;

  timeBase->setPosition((header->getContentSize().width - timeBase->getContentSize().width) / 2, scaled(20));
  header->addChild(timeBase, 0, "timeLeftBaseSprt");
  // Must equal what the digits show, since showTimeLeft redraws only when the second differs from
  // it.
  shownSeconds = static_cast<int>(flow.timeLeft());
  timeLeftDigits = addDigitRow(timeBase, shownSeconds, Scale::Normal, {scaled(342), scaled(6)}, scaled(6),
                               {"timeLeftSprt", "timeLeftSprt", "timeLeftSprt"});
  for (size_t i = 0; i < timeLeftDigits.size(); ++i)
    if (timeLeftDigits[i]) timeLeftDigits[i]->setTag(static_cast<int>(i));

  setTopBtn(createButton("exitbtn", [this](engine::Ref* sender) { topBtnAction(sender); }));
  addButtonMenu(header, getTopBtn(), "topMenu", {scaled(20), 0});

  setBottomBtn(engine::MenuItemSprite::createWithFrames(
      bottomBtnImgNames[0], bottomBtnImgNames[1], bottomBtnImgNames[2],
      [this](engine::Ref* sender) { bottomBtnAction(sender); }));
  // Later code uses this button without a null check, so the scene does not start without it.
  if (!getBottomBtn()) return false;
  getBottomBtn()->setAnchorPoint({0, 0});
  getBottomBtn()->setTag(kCompleteTag);
  const float bottomY = scaledFor(110, 170);
  addButtonMenu(this, getBottomBtn(), "mainMenu",
                {(win.width - getBottomBtn()->getContentSize().width) / 2, bottomY});

  footer->setPosition(win.width - footer->getContentSize().width, bottomY);
  addChild(footer, 0, "footerSprt");
  const DigitRow mission = addDigitRow(footer, flow.missionNo(), Scale::Normal, {scaled(512), scaled(18)},
                                       scaled(6), digitNames("mission%dSprt", 0));
  // Lines the total up with the mission number; if the third digit is missing, the same base
  // height is used.
  const float countY = mission[2] ? mission[2]->getPositionY() : scaled(18);
  addDigitRow(footer, getGSManager()->getTotalGames(), Scale::Half, {scaled(602), countY}, scaled(2),
              digitNames("mission%dSprt", 3));

  const engine::Size areaSize = area->getContentSize();
  area->setPosition((win.width - areaSize.width) / 2,
                    header->getPositionY() - (isExtraLong() ? scaled(20) : 0) - areaSize.height);
  addChild(area, 0, kPlayAreaName);
  ball.setArea(areaSize, scaled(kWallThickness));
  ball.setGameLevel(gameLevel);

  // Ball, trail, bomb and mask become children of the area, so positions from BallMotion apply to
  // them unconverted. Depths 1 to 4 put the trail lowest, then the ball, the bomb and the mask.
  const engine::Vec2 centre{areaSize.width / 2, areaSize.height / 2};
  const std::string ballName = kBallNames[static_cast<size_t>(ballNo)];
  setBallSprt(addCentred(area, ballName + ".png", centre, 2));
  for (size_t k = 0; k < ballAuraSprts.size(); ++k) {
    engine::Sprite* aura = addCentred(area, ballName + "_aura.png", centre, 1);
    if (!aura) return false;
    aura->setTag(static_cast<int>(k));
    aura->setName("ballAuraSprt");
    ballAuraSprts[k] = aura;
  }
  setMaskSprt(addCentred(area, "0401play_ready.png", centre, 4));
  setBombSprt(addCentred(area, "04play_bomb.png", centre, 3));
  // Play uses these three unchecked, so a missing one makes init fail.
  if (!getBallSprt() || !getMaskSprt() || !getBombSprt()) return false;
  ball.setBallSize(getBallSprt()->getContentSize());
  ball.reset(centre);

  // The buttons stay off until startGame, but pauseMainScene can still interrupt the count-down.
  setEnableButtons(false);
  countDown();
  return true;
}

void MainScene::initBall() {
  getBallSprt()->setVisible(true);
  for (const auto& aura : ballAuraSprts) {
    aura->setPosition(getBallSprt()->getPosition());
    aura->setVisible(true);
  }
  // Takes the place from the sprite and not from the centre, so a count-down run again after a
  // pause goes on where the ball was left.
  ball.reset(getBallSprt()->getPosition());
}

// One sequence holds the whole count-down: a wait and a word four times, then a last wait before
// the mask goes and play starts. It has no way to begin in the middle, so resuming runs it again
// from the first word.
void MainScene::countDown() {
  TindrakelManager* manager = getTKManager();
  auto say = [this, manager](const CountDownWord& word) {
    return engine::CallFunc::create([this, manager, word] {
      // A word without a sound changes only the mask.
      if (word.sound) manager->playSound(word.sound);
      showMask(word.maskFrame);
    });
  };
  const auto& words = MissionFlow::kCountDownWords;
  engine::Sequence* sequence = engine::Sequence::create({
      engine::DelayTime::create(words[0].delay),
      say(words[0]),
      engine::DelayTime::create(words[1].delay),
      say(words[1]),
      engine::DelayTime::create(words[2].delay),
      say(words[2]),
      engine::DelayTime::create(words[3].delay),
      say(words[3]),
      engine::DelayTime::create(MissionFlow::kGoToPlaySeconds),
      engine::CallFunc::create([this] {
        getMaskSprt()->setVisible(false);
        initBall();
        startGame();
      }),
  });
  if (!sequence) return;
  // openAbortDialog and endMainScene find the sequence by this tag. It must not run on after the
  // scene has ended, as its steps use the ball and the mask.
  sequence->setTag(kCountDownTag);
  runAction(sequence);
}

void MainScene::startGame() {
  // Drops any speed from before a pause: the ball starts from rest wherever it stands.
  ball.stop();
  // The engine samples the accelerometer whenever a listener is registered.
  if (auto* listener = engine::AccelerationListener::create(&MainScene::onAcceleration, this))
    dispatcher().addEventListenerWithSceneGraphPriority(listener, this);
  // Listener and updates can be set up before flow.startPlay(), because moveBall and update ignore
  // whatever arrives while the flow is not playing.
  scheduleUpdate();
  setEnableButtons(true);
  flow.startPlay();
}

// The context pointer is this scene, so the listener has to be removed before the scene goes, as
// stopPlay and endMainScene do.
void MainScene::onAcceleration(void* scene, const engine::Acceleration& sample) {
  static_cast<MainScene*>(scene)->moveBall(sample);
}

void MainScene::moveBall(const engine::Acceleration& sample) {
  if (!flow.isPlaying()) return;
  const BallMotion::Outcome outcome = ball.addSample(sample.x, sample.y);
  // Moved before the outcome is tested, so that on a hit showBurstAtBall finds the ball at the
  // place where it burst.
  getBallSprt()->setPosition(ball.position());
  if (outcome == BallMotion::Outcome::HitWall) {
    burst();
    return;
  }
  for (size_t k = 0; k < ballAuraSprts.size(); ++k)
    ballAuraSprts[k]->setPosition(ball.trailPosition(static_cast<int>(k)));
}

// The order matters: flow.burst() must precede failedGame, which picks its picture from the flow's
// state, and the bomb must be in place before burstPop gets it.
void MainScene::burst() {
  stopPlay();
  flow.burst();
  showBurstAtBall();
  failedGame();
  const engine::Sprite* aura = ballAuraSprts[0].get();
  effects::burstPop(getBallSprt()->getParent(), getBombSprt(), aura ? aura->getSpriteFrameName() : "");
}

void MainScene::update(float dt) {
  if (!flow.isPlaying()) return;
  const bool timeOver = flow.tick(dt);
  // Comes before the time-over test, so the digits also show the last value when the mission ends
  // in this frame.
  showTimeLeft();
  if (!timeOver) return;
  stopPlay();
  showBurstAtBall();
  failedGame();
}

void MainScene::showTimeLeft() {
  // The digits change once a second; the frames in between change nothing.
  const int seconds = static_cast<int>(flow.timeLeft());
  // The cast drops the fraction: 12.9 down to 12.0 show as 12, and the digits change once the time
  // falls below 12.
  if (seconds == shownSeconds) return;
  shownSeconds = seconds;
  showDigits(timeLeftDigits, seconds, Scale::Normal);
  // The last seconds hurry the team: a red pulse and a tick each.
  const engine::Sprite* first = timeLeftDigits.front().get();
  const engine::Sprite* last = timeLeftDigits.back().get();
  // No pulse or tick at 0. Both outer digits must exist, because the box is measured from them.
  if (seconds > 0 && seconds < effects::kHurrySeconds && first && last) {
    const float pad = scaled(6);
    // A box around all three digits. With pad 6 and digits 50 by 60 at x 342, 398 and 454 and y 6,
    // it starts at 336 and 3 and is 454 + 50 − 342 + 12 = 174 wide and 66 high.
    effects::pulseRed(first->getParent(),
                      {first->getPositionX() - pad, first->getPositionY() - pad / 2,
                       last->getPositionX() + last->getContentSize().width - first->getPositionX() + 2 * pad,
                       first->getContentSize().height + pad});
    getTKManager()->playSound(kTickSound);
  }
}

void MainScene::showBurstAtBall() {
  getBombSprt()->setPosition(getBallSprt()->getPosition());
  getBombSprt()->setVisible(true);
}

// Cuts off the clock and the samples together; startGame sets both up again. The flow's state is
// not touched here, so callers change it themselves.
void MainScene::stopPlay() {
  unscheduleUpdate();
  removeAccelerationListeners();
}

void MainScene::failedGame() {
  getTKManager()->playSound("m-burst03");
  // The callers must have brought the flow to its final state, as it alone tells the two failures
  // apart.
  if (flow.state() == PlayState::TimeOver) {
    showMask("04play_timeover.png");
  } else if (flow.state() == PlayState::Burst) {
    getTKManager()->vibrate(kBurstBuzzMs);
    showMask("04play_failed.png");
  } else {
    return;
  }
  setNextButton();
}

void MainScene::bottomBtnAction(engine::Ref* /*sender*/) {
  openButtonAction();
  // One button does two jobs, told apart by its tag: completing the mission during play, leading
  // onward afterwards. The copy keeps the choice of scene independent of the button once
  // endMainScene has run.
  const int tag = getBottomBtn()->getTag();
  if (tag == kNextTag || tag == kEndTag) {
    endMainScene();
    changeScene(tag == kNextTag ? MissionScene::createScene() : ResultScene::createScene(), SlideFrom::Top);
    return;
  }

  // The completion face is enabled only while the mission is played.
  if (!flow.complete()) return;
  // Ball and clock stop before the picture appears, so no later sample or frame is handled.
  stopPlay();
  showMask("04play_completed.png");
  effects::springIn(getMaskSprt());
  getTKManager()->playSound("one10");
  getTKManager()->vibrate(kCompletedBuzzMs);
  setNextButton();
  setEnableButtons(true);
}

void MainScene::topBtnAction(engine::Ref* /*sender*/) {
  playClick();
  openAbortDialog();
}

void MainScene::pauseMainScene() { openAbortDialog(); }

void MainScene::openAbortDialog() {
  // Without this, a pause request while the dialog is open would add a second one, holding the
  // paused state as the one to return to.
  if (findAlert()) return;
  setEnableButtons(false);
  // pause() hands back the state it interrupted. That decides what has to be stopped here and what
  // resumeFrom gets later.
  const PlayState old = flow.pause();
  if (old == PlayState::Playing) {
    stopPlay();
  } else {
    stopActionByTag(kCountDownTag);  // runs only during the count-down
  }

  AlertLayer* alert = AlertLayer::createAlertWith2Buttons(
      localized("確認", "Confirm"), localized("全てのミッションを中止しますか？", "Abort all missions?"),
      [this](engine::Ref* sender) { alertCancelBtnAction(sender); },
      [this](engine::Ref* sender) { alertOkBtnAction(sender); }, getTKManager());
  // With no dialog there would be no button to resume with, so the mission goes on at once.
  if (!alert) {
    resumeFrom(old);
    return;
  }
  alert->setTag(static_cast<int>(old));
  alert->setName("alert");
  addChild(alert, 1);
}

// The flow's answer, not the state passed in, decides. After a count-down startGame turns the
// buttons on; otherwise they come on here.
void MainScene::resumeFrom(PlayState state) {
  if (flow.resume(state) == PlayState::CountDown) {
    countDown();
  } else {
    setEnableButtons(true);
  }
}

void MainScene::alertCancelBtnAction(engine::Ref* /*sender*/) {
  AlertLayer* alert = openAlertAction();
  if (!alert) return;
  // The tag is the only record of the interrupted state, so it is read before the alert is
  // removed.
  resumeFrom(static_cast<PlayState>(alert->getTag()));
  alert->removeAlertLayer();
}

void MainScene::alertOkBtnAction(engine::Ref* /*sender*/) {
  openAlertAction();
  endSession();
  endMainScene();
  changeScene(TitleScene::createScene(), SlideFrom::Bottom);
}

void MainScene::setEnableButtons(bool enable) {
  if (getTopBtn()) getTopBtn()->setEnabled(enable);
  if (getBottomBtn()) getBottomBtn()->setEnabled(enable);
}

// The common end of each way out: next mission, result and abort. Some of the things stopped here
// may already have been stopped by stopPlay or the dialog.
void MainScene::endMainScene() {
  for (auto& digit : timeLeftDigits) digit = nullptr;
  for (auto& aura : ballAuraSprts) aura = nullptr;
  // setBottomButton has no names left after this, so the button must not change its faces once the
  // scene has ended.
  for (auto& name : bottomBtnImgNames) name.clear();
  stopActionByTag(kCountDownTag);
  removeAccelerationListeners();
  if (AlertLayer* alert = findAlert()) alert->removeAlertLayer();
  // Every scene that can follow loads the tools sheet again.
  engine::SpriteFrameCache::shared().removeSpriteFramesFromFile("tools_sprites.plist");
  finishEndStep();
}

void MainScene::onBackKey() {
  // With the dialog open the key acts as its cancel button, so a second press returns to the
  // mission.
  if (findAlert()) {
    alertCancelBtnAction(nullptr);
  } else {
    topBtnAction(nullptr);
  }
}

void MainScene::setNextButton() {
  setBottomButton(flow.next() == MissionFlow::Next::Briefing ? kNextTag : kEndTag);
}

// The tag is also an index: 3 would take names 3, 4 and 5, the nextbtn faces. Faces and tag must
// change together, since bottomBtnAction goes by the tag while the player goes by the picture.
void MainScene::setBottomButton(int tag) {
  const auto first = static_cast<size_t>(tag);
  getBottomBtn()->setFaces(bottomBtnImgNames[first], bottomBtnImgNames[first + 1],
                           bottomBtnImgNames[first + 2]);
  getBottomBtn()->setTag(tag);
}

void MainScene::showMask(const char* frameName) {
  getMaskSprt()->setSpriteFrame(frameName);
  getMaskSprt()->setVisible(true);
}

}  // namespace tindrakel
