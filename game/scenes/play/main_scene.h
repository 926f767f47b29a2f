// The screen on which a mission is played: a walled play area with the
// ball, the pooled time left in the header and the mission number in the
// footer. A count-down starts play; the team's button, a wall or the empty
// pool ends it; the bottom button then leads to the next briefing or the
// result, the top button (or the back key, or the host pausing the app)
// offers to abort the game.
#pragma once
#include <array>
#include <string>

#include "engine/event/acceleration.h"
#include "game/app/scene_base.h"
#include "game/scenes/play/ball_motion.h"
#include "game/scenes/play/digit_row.h"
#include "game/session/mission_flow.h"

namespace tindrakel {

class AlertLayer;

class MainScene : public SceneBase {
  // Each TK_PROPERTY / TK_RETAINED_PROPERTY(Type, member, Name) line in this
  // class declares a protected `member` with a virtual getName() and
  // setName() (game/app/accessors.h); the retained kind holds a reference.
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, topBtn, TopBtn)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, bottomBtn, BottomBtn)
  TK_RETAINED_PROPERTY(engine::Sprite, ballSprt, BallSprt)
  TK_RETAINED_PROPERTY(engine::Sprite, maskSprt, MaskSprt)
  TK_RETAINED_PROPERTY(engine::Sprite, bombSprt, BombSprt)

 public:
  // The count-down's action tag.
  static constexpr int kCountDownTag = 10;
  // What the bottom button does, kept in its tag (the first of its faces).
  static constexpr int kCompleteTag = 0;
  static constexpr int kNextTag = 3;
  static constexpr int kEndTag = 6;

  static engine::Scene* createScene() { return createSceneWithLayer<MainScene>(); }
  bool init() override;
  const char* typeName() const override { return "MainScene"; }

  bool createViews();
  void initBall();
  void countDown();
  void startGame();
  void failedGame();
  void update(float dt) override;

  void bottomBtnAction(engine::Ref* sender);
  // Done, then next.
  engine::MenuItem* primaryButton() const override { return getBottomBtn(); }
  // The walled area.
  std::optional<engine::Rect> playArea() const override;
  void topBtnAction(engine::Ref* sender);
  // The host paused the app: the abort dialog without the click sound.
  void pauseMainScene();
  void onHostPause() override { pauseMainScene(); }
  void alertOkBtnAction(engine::Ref* sender);
  void alertCancelBtnAction(engine::Ref* sender);
  void setEnableButtons(bool enable) override;
  void endMainScene();

  // The accelerometer handler; a plain function so a sample never allocates.
  static void onAcceleration(void* scene, const engine::Acceleration& sample);

  PlayState getPlayState() const { return flow.state(); }
  int getMissionNo() const { return flow.missionNo(); }
  float getTimeLeft() const { return flow.timeLeft(); }
  const BallMotion& getBallMotion() const { return ball; }

 protected:
  void onBackKey() override;

 private:
  void moveBall(const engine::Acceleration& sample);
  void burst();
  // Stops the timer and the accelerometer samples.
  void stopPlay();
  // Pauses whatever runs and asks whether to abort; a dialog already open
  // (the host pausing twice in a row) is left as the only one.
  void openAbortDialog();
  // Back from the dialog: a count-down or play starts the count-down again,
  // a finished mission gets its buttons back.
  void resumeFrom(PlayState state);
  // The faces and tag that lead on once the mission is over.
  void setNextButton();
  void setBottomButton(int tag);
  void showMask(const char* frameName);
  void showBurstAtBall();
  void showTimeLeft();

  DigitRow timeLeftDigits;
  std::array<engine::RefPtr<engine::Sprite>, BallMotion::kTrailLength> ballAuraSprts;
  std::array<std::string, 9> bottomBtnImgNames;
  int gameLevel = 0;
  int shownSeconds = -1;
  BallMotion ball;
  MissionFlow flow;
};

}  // namespace tindrakel
