/*
 * Plays missions from the count-down through to the scene that follows, moving time with step and
 * stepFrames and the ball with tilt. A test first sets up the session, then runs the scene from
 * its count-down or calls startPlay to begin with a live ball. The state goes from CountDown to
 * Playing and on to Completed, Burst or TimeOver, with Paused while the abort dialog is open. The
 * session carries results, missions left and the time pool on to the next scene, and the bottom
 * button's tag tells whether that is a briefing or the result.
 */
#include "game/scenes/play/main_scene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/menu_item.h"
#include "game/app/tindrakel_manager.h"
#include "tests/game/scenes/play/play_fixture.h"

namespace {

using tindrakel::GameResult;
using tindrakel::MainScene;
using tindrakel::PlayState;

class MainSceneTest : public testing_support::PlayFixture {
 protected:
  // Starts the manager on its default frame. Tests that need another screen call relaunchOn
  // afterwards.
  void SetUp() override {
    PlayFixture::SetUp();
    startManager();
  }
  // Looked up again on each call instead of being kept, since several tests start a second play
  // scene in the same body.
  engine::MenuItemSprite* topBtn() const { return play()->getTopBtn(); }
  engine::MenuItemSprite* bottomBtn() const { return play()->getBottomBtn(); }
  std::string bottomFace() const { return bottomBtn()->getNormalImage()->getSpriteFrameName(); }
  // Joins the image names of the children tagged 0 to 2, hundreds first, with a space after each.
  // One second reads "num0.png num0.png num1.png ", so expected strings need the trailing space
  // too.
  std::string timeDigits() const {
    std::string digits;
    for (int tag = 0; tag < 3; ++tag)
      digits += frameOf(node("headerSprt/timeLeftBaseSprt")->getChildByTag(tag)) + " ";
    return digits;
  }
  engine::Node* mask() const { return play()->getMaskSprt(); }
  // Counts since the recording began or was last cleared. The count-down plays button17 and
  // button02 itself, so tests that count or compare sounds during play clear the list first.
  int soundCount(const std::string& name) const {
    const auto sounds = playedSounds();
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
  }
  // Drives the ball into the right wall with one sample.
  void burstBall() { tilt(1e6, 0); }
};

TEST_F(MainSceneTest, CountDownShowsItsWordsThenMakesTheBallLive) {
  startSession(3);
  runScene(MainScene::createScene());
  EXPECT_EQ(runningLayerName(), "mainScene");
  EXPECT_EQ(play()->getPlayState(), PlayState::CountDown);
  EXPECT_FALSE(topBtn()->isEnabled());
  EXPECT_FALSE(bottomBtn()->isEnabled());
  EXPECT_FALSE(play()->getBallSprt()->isVisible());
  EXPECT_NE(play()->getActionByTag(MainScene::kCountDownTag), nullptr);

  struct Cue {
    // Seconds since the scene began, not since the previous cue.
    double at;
    const char* frame;
    // Null means that no sound is checked for this cue.
    const char* sound;
  };
  // Scene time so far, starting at one frame. Keeping it lets each step be the difference to an
  // absolute cue time, so errors do not pile up.
  double now = 1.0 / 60;
  for (const Cue& cue : {Cue{0.5, "0401play_ready.png", nullptr}, Cue{2.5, "0402play_get.png", "button17"},
                         Cue{3.5, "0403play_set.png", "button17"}, Cue{4.5, "0404play_go.png", "button02"}}) {
    SCOPED_TRACE(cue.frame);
    // Each cue is bracketed by 0.05 seconds on either side. For the cue at 2.5 the clock goes from
    // 0.55 to 2.45, where the new word must not show yet, and then to 2.55, where it must.
    step(cue.at - 0.05 - now);
    now = cue.at - 0.05;
    // Before the first cue the mask is hidden; before later ones it is visible but still shows the
    // previous word.
    EXPECT_TRUE(cue.at < 1 ? !mask()->isVisible() : frameOf(mask()) != cue.frame);
    step(0.1);
    now += 0.1;
    EXPECT_TRUE(mask()->isVisible());
    EXPECT_EQ(frameOf(mask()), cue.frame);
    if (cue.sound) {
      EXPECT_EQ(playedSounds().back(), cue.sound);
    }
  }
  EXPECT_EQ(soundCount("button17"), 2);
  // The loop ends at 4.55, so this steps 0.9 seconds. The ball must go live between 5.45 and 5.55,
  // about one second after "go".
  step(5.45 - now);
  EXPECT_EQ(play()->getPlayState(), PlayState::CountDown);
  step(0.1);
  EXPECT_EQ(play()->getPlayState(), PlayState::Playing);
  EXPECT_FALSE(mask()->isVisible());
  EXPECT_TRUE(play()->getBallSprt()->isVisible());
  EXPECT_TRUE(topBtn()->isEnabled());
  EXPECT_TRUE(bottomBtn()->isEnabled());
  EXPECT_EQ(play()->getActionByTag(MainScene::kCountDownTag), nullptr);
}

TEST_F(MainSceneTest, SamplesRollTheBallAndTheTrailFollows) {
  startSession(3);
  startPlay();
  const engine::Vec2 start = play()->getBallSprt()->getPosition();
  for (int i = 0; i < 12; ++i) tilt(0.1, 0.05);
  const engine::Vec2 now = play()->getBallSprt()->getPosition();
  // Sample n raises the speed to 0.1 n and moves the ball 0.015 n. Twelve samples add up to 0.015
  // × 78 = 1.17 across and half of that, 0.585, upwards.
  EXPECT_NEAR(now.x - start.x, 0.015 * 12 * 13 / 2, 1e-3);
  EXPECT_NEAR(now.y - start.y, 0.0075 * 12 * 13 / 2, 1e-3);
  const auto& ball = play()->getBallMotion();
  for (int k = 0; k < 3; ++k) {
    // The trail copies are expected as children 1 to 3 of the play area. The name is asserted
    // first, so a node inserted before them shows up as a wrong order and not as a wrong position.
    engine::Node* aura = node("playAreaSprt")->getChildren()[static_cast<size_t>(1 + k)];
    ASSERT_EQ(aura->getName(), "ballAuraSprt");
    EXPECT_EQ(aura->getTag(), k);
    EXPECT_TRUE(aura->isVisible());
    EXPECT_EQ(aura->getPosition(), ball.trailPosition(k));
  }
  EXPECT_EQ(play()->getPlayState(), PlayState::Playing);
}

TEST_F(MainSceneTest, TimerShowsZerosInTheLastSecondAndEndsExactlyAtZero) {
  startSession(2).setTimeLeft(1.5f);
  startPlay();
  // The clock drops the fraction: about 1.5 seconds left is shown as 1, which is why the whole
  // last second reads zero.
  EXPECT_EQ(timeDigits(), "num0.png num0.png num1.png ");
  int framesInLastSecond = 0;
  while (play()->getPlayState() == PlayState::Playing) {
    const float before = play()->getTimeLeft();
    // Invariant of the loop: while the state is Playing there is time left, so reaching zero and
    // TimeOver must happen in the same frame.
    ASSERT_GT(before, 0);
    stepFrames(1);
    if (play()->getPlayState() == PlayState::Playing && play()->getTimeLeft() < 1) {
      ++framesInLastSecond;
      EXPECT_EQ(timeDigits(), "num0.png num0.png num0.png ");
    }
    // The last second takes about 60 frames. The bounds of 50 and 70 leave room for rounding, and
    // this one also ends the loop if the clock sticks below one second.
    ASSERT_LT(framesInLastSecond, 70);
  }
  EXPECT_GT(framesInLastSecond, 50);
  EXPECT_EQ(play()->getPlayState(), PlayState::TimeOver);
  // Compared exactly, so a small negative remainder from the last frame would fail. The session's
  // copy must be the same zero.
  EXPECT_EQ(play()->getTimeLeft(), 0.0f);
  EXPECT_EQ(session().getTimeLeft(), 0.0f);
  EXPECT_EQ(timeDigits(), "num0.png num0.png num0.png ");
  EXPECT_EQ(frameOf(mask()), "04play_timeover.png");
  EXPECT_TRUE(play()->getBombSprt()->isVisible());
  EXPECT_EQ(playedSounds().back(), "m-burst03");
  // The ball is dead: samples no longer move it.
  const engine::Vec2 ball = play()->getBallSprt()->getPosition();
  tilt(5, 5);
  EXPECT_EQ(play()->getBallSprt()->getPosition(), ball);
}

TEST_F(MainSceneTest, TimeOverInMissionTwoOfFiveEndsTheWholeGame) {
  // Six players make five missions, and the second argument starts at mission two, which is index
  // 1 in gameResults.
  startSession(6, 2).setTimeLeft(0.5f);
  // Marks mission one as completed, to show that running out of time leaves earlier results alone.
  session().gameResults[0] = GameResult::Completed;
  startPlay();
  step(1);
  ASSERT_EQ(play()->getPlayState(), PlayState::TimeOver);
  // The time pool is shared, so when it is empty the current mission and all later ones are lost
  // together. That is why no games are left and the button offers the end, although three missions
  // were never started.
  EXPECT_EQ(session().gameResults,
            (std::vector<GameResult>{GameResult::Completed, GameResult::TimeOver, GameResult::TimeOver,
                                     GameResult::TimeOver, GameResult::TimeOver}));
  EXPECT_EQ(session().getRestGames(), 0);
  EXPECT_EQ(bottomBtn()->getTag(), MainScene::kEndTag);
  EXPECT_EQ(bottomFace(), "04play_endbtn.png");
  EXPECT_TRUE(bottomBtn()->isEnabled());

  tap(bottomBtn());
  finishTransition();
  EXPECT_EQ(runningLayerName(), "resultScene");
}

TEST_F(MainSceneTest, BurstOnTheLastMissionLeadsToTheResult) {
  startSession(3, 2);
  MainScene* scene = startPlay();
  // Uses up part of the pool, so that the time stored by the burst can be told from the starting
  // value.
  step(1);
  const float left = scene->getTimeLeft();
  burstBall();  // a huge sample: the ball bursts, it does not escape
  ASSERT_EQ(scene->getPlayState(), PlayState::Burst);
  EXPECT_EQ(session().gameResults[1], GameResult::Failed);
  // The session began at mission two, so mission one has no result. A burst writes its own
  // mission's slot and no other, unlike time over.
  EXPECT_EQ(session().gameResults[0], GameResult::NotPlayed);
  EXPECT_EQ(session().getRestGames(), 0);
  EXPECT_EQ(session().getTimeLeft(), left);
  EXPECT_EQ(frameOf(mask()), "04play_failed.png");
  EXPECT_EQ(bottomBtn()->getTag(), MainScene::kEndTag);
  EXPECT_EQ(bottomFace(), "04play_endbtn.png");
  // The burst shows where the ball hit, on the play area.
  engine::Node* bomb = scene->getBombSprt();
  EXPECT_TRUE(bomb->isVisible());
  // Both nodes take the ball's clamped position. The huge sample would otherwise put them far
  // outside the play area, which the bounds below rule out.
  EXPECT_EQ(bomb->getPosition(), scene->getBallSprt()->getPosition());
  const engine::Size area = node("playAreaSprt")->getContentSize();
  EXPECT_LE(bomb->getPositionX(), area.width);
  EXPECT_GE(bomb->getPositionX(), 0);
  // Timer stopped.
  step(1);
  EXPECT_EQ(scene->getTimeLeft(), left);

  tap(bottomBtn());
  finishTransition();
  EXPECT_EQ(runningLayerName(), "resultScene");
}

// The burst pops above the "Failed" banner for a third of a second, with
// pieces and a shake, then every node is as the play flow left it.
TEST_F(MainSceneTest, TheBurstPopsAboveTheBannerThenLeavesTheSceneAsTheFlowSetIt) {
  startSession(3, 2);
  MainScene* scene = startPlay();
  engine::Node* area = node("playAreaSprt");
  // Position, child count and drawing order are noted before the burst, because the closing checks
  // compare with these values and not with fixed numbers.
  const engine::Vec2 home = area->getPosition();
  const size_t children = area->getChildren().size();
  engine::Node* bomb = scene->getBombSprt();
  const int bombZ = bomb->getLocalZOrder();
  burstBall();
  double above = 0;
  bool popped = false, shook = false, pieces = false;
  // Thirty frames are half a second, which leaves time after the effect for everything to return
  // to its place.
  for (int frame = 0; frame < 30; ++frame) {
    stepFrames(1);
    // Adds up the frames in which the burst is drawn over the banner. The 0.3 seconds asked for
    // below are 18 frames, a little less than the full third of a second.
    if (bomb->getLocalZOrder() > mask()->getLocalZOrder()) above += 1.0 / 60;
    // The three flags stay set once seen, since the enlarged burst, the shake and the pieces each
    // need to show in just one of the frames.
    popped = popped || bomb->getScaleX() > 1.2f;
    shook = shook || area->getPosition() != home;
    pieces = pieces || area->getChildren().size() > children;
  }
  EXPECT_GE(above, 0.3) << "seconds the burst was drawn above the banner";
  EXPECT_TRUE(popped && shook && pieces);
  EXPECT_EQ(bomb->getLocalZOrder(), bombZ);
  EXPECT_EQ(bomb->getScaleX(), 1);
  EXPECT_EQ(area->getPosition(), home);
  EXPECT_EQ(area->getChildren().size(), children);
  EXPECT_TRUE(bomb->isVisible());
  EXPECT_EQ(frameOf(mask()), "04play_failed.png");
}

// "Completed!" springs in: smaller at first, past its size, then its own.
TEST_F(MainSceneTest, CompletedSpringsInToItsOwnSize) {
  startSession(2);
  startPlay();
  tap(bottomBtn());
  // The starting values lie on the wrong side of both checks, so the limits can be met by scales
  // seen in the loop alone.
  float smallest = 2, largest = 0;
  for (int frame = 0; frame < 30; ++frame) {
    stepFrames(1);
    smallest = std::min(smallest, mask()->getScaleX());
    largest = std::max(largest, mask()->getScaleX());
  }
  EXPECT_LT(smallest, 0.8f);
  EXPECT_GT(largest, 1.02f);
  EXPECT_EQ(mask()->getScaleX(), 1);
}

// In its last ten seconds the clock pulses red and ticks once a second.
TEST_F(MainSceneTest, TheLastTenSecondsPulseRedAndTick) {
  startSession(2).setTimeLeft(12.5f);
  startPlay();
  // The count-down has already played button17, the same sound as the tick, and would spoil the
  // count.
  clearPlayedSounds();
  // Counts the pulse nodes under the clock; each matching name adds one, as the comparison
  // converts to 0 or 1.
  auto pulses = [&] {
    int count = 0;
    for (engine::Node* child : node("headerSprt/timeLeftBaseSprt")->getChildren())
      count += child->getName() == "hurryPulse";
    return count;
  };
  step(2.4);  // 10.1 s left: no pulse yet
  EXPECT_EQ(pulses(), 0);
  EXPECT_EQ(soundCount("button17"), 0);
  step(0.2);  // 9.9 s
  EXPECT_EQ(pulses(), 1);
  step(0.6);
  EXPECT_EQ(pulses(), 0) << "each pulse goes within its second";
  // The clock goes from 9.3 to 6.3 seconds and passes 9, 8 and 7. With the tick at 10 that makes
  // four.
  step(3);
  EXPECT_EQ(soundCount("button17"), 4);
}

TEST_F(MainSceneTest, BurstWithMissionsLeftLeadsToTheNextBriefing) {
  // Four players make three missions. Failing the first leaves two, so the button leads on instead
  // of ending the game.
  startSession(4, 1);
  startPlay();
  burstBall();
  EXPECT_EQ(session().gameResults[0], GameResult::Failed);
  EXPECT_EQ(session().getRestGames(), 2);
  EXPECT_EQ(bottomBtn()->getTag(), MainScene::kNextTag);
  EXPECT_EQ(bottomFace(), "04play_nextbtn.png");
  tap(bottomBtn());
  finishTransition();
  EXPECT_EQ(runningLayerName(), "missionScene");
}

TEST_F(MainSceneTest, CompletionHandsTheTimeLeftToTheNextBriefing) {
  startSession(4, 2).setTimeLeft(12.5f);
  startPlay();
  clearPlayedSounds();
  // Play has just begun: at most a frame of the pool is used.
  const float left = play()->getTimeLeft();
  // The tolerance is slightly more than one frame of 1/60 second. The exact value is kept in left,
  // because the checks after completion compare for equality.
  EXPECT_NEAR(left, 12.5f, 0.02f);
  tap(bottomBtn());
  EXPECT_EQ(play()->getPlayState(), PlayState::Completed);
  EXPECT_EQ(session().getTimeLeft(), left);
  EXPECT_EQ(session().gameResults[1], GameResult::Completed);
  EXPECT_EQ(session().getRestGames(), 1);
  EXPECT_EQ(frameOf(mask()), "04play_completed.png");
  // The whole list is compared, so the click must come before the success sound and nothing else
  // may be played.
  EXPECT_EQ(playedSounds(), (std::vector<std::string>{"button41", "one10"}));
  EXPECT_EQ(bottomBtn()->getTag(), MainScene::kNextTag);
  EXPECT_EQ(bottomFace(), "04play_nextbtn.png");
  EXPECT_TRUE(bottomBtn()->isEnabled());
  EXPECT_TRUE(topBtn()->isEnabled());
  // The pool no longer runs down.
  step(1);
  EXPECT_EQ(session().getTimeLeft(), left);
  EXPECT_EQ(play()->getTimeLeft(), left);

  tap(bottomBtn());
  finishTransition();
  ASSERT_EQ(runningLayerName(), "missionScene");
  // The briefing shows the pool just as the play scene does: a little over 12 seconds becomes the
  // digits 0, 1 and 2.
  EXPECT_EQ(frameOf(node("headerSprt/timeLeftSprt/timeLeft0Sprt")), "num0.png");
  EXPECT_EQ(frameOf(node("headerSprt/timeLeftSprt/timeLeft1Sprt")), "num1.png");
  EXPECT_EQ(frameOf(node("headerSprt/timeLeftSprt/timeLeft2Sprt")), "num2.png");
}

TEST_F(MainSceneTest, CompletingTheLastMissionLeadsToTheResult) {
  startSession(2);
  startPlay();
  tap(bottomBtn());
  EXPECT_EQ(session().getRestGames(), 0);
  EXPECT_EQ(bottomBtn()->getTag(), MainScene::kEndTag);
  tap(bottomBtn());
  finishTransition();
  EXPECT_EQ(runningLayerName(), "resultScene");
}

TEST_F(MainSceneTest, ADoubleTapOnNextOrFinishLeavesOnce) {
  struct Case {
    int players;
    int tag;
    const char* next;
  };
  // Four players leave missions to play after the first, two players leave none, so both meanings
  // of the button are covered.
  for (const Case& c :
       {Case{4, MainScene::kNextTag, "missionScene"}, Case{2, MainScene::kEndTag, "resultScene"}}) {
    SCOPED_TRACE(c.next);
    startSession(c.players);
    startPlay();
    tap(bottomBtn());  // completed
    ASSERT_EQ(bottomBtn()->getTag(), c.tag);
    // Noted after completion, so that a repeated tap which counted the mission a second time would
    // show as a difference.
    const int restGames = session().getRestGames();
    // Drops the click that completed the mission; the count below is about leaving the scene.
    clearPlayedSounds();
    tapRepeatedly(bottomBtn());
    // One button sound (the result greets with a sound of its own).
    const std::vector<std::string> sounds = playedSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "button41"), 1);
    finishTransition();
    EXPECT_EQ(runningLayerName(), c.next);
    EXPECT_EQ(session().getRestGames(), restGames);
    EXPECT_EQ(session().gameResults[0], GameResult::Completed);
    // Clears the director, so the second case does not start on top of the scene this one ended
    // in.
    engine::Director::shared().reset();
  }
}

TEST_F(MainSceneTest, AbortDialogDuringTheCountDownStopsItAndCancelStartsItAgain) {
  startSession(3);
  runScene(MainScene::createScene());
  step(3.0);      // "get" is showing
  tap(topBtn());  // the buttons are off during the count-down; the back key still asks
  EXPECT_EQ(alert(), nullptr);
  pressBack();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(play()->getPlayState(), PlayState::Paused);
  // The dialog's tag holds the state it interrupted, while the scene itself is Paused.
  EXPECT_EQ(alert()->getTag(), static_cast<int>(PlayState::CountDown));
  EXPECT_EQ(alert()->getLocalZOrder(), 1);
  EXPECT_EQ(play()->getActionByTag(MainScene::kCountDownTag), nullptr);
  // Three more seconds would have carried the count-down past "set" and "go". The word must stay,
  // as the action was removed.
  step(3);
  EXPECT_EQ(frameOf(mask()), "0402play_get.png");

  tap(alert()->getCancelBtn());
  EXPECT_EQ(alert(), nullptr);
  EXPECT_EQ(play()->getPlayState(), PlayState::CountDown);
  EXPECT_FALSE(topBtn()->isEnabled());
  // "Ready" comes 0.5 seconds into a count-down, so seeing it now proves a start from the
  // beginning and not from the three seconds already run.
  step(0.55);
  EXPECT_EQ(frameOf(mask()), "0401play_ready.png");
  waitForPlay();
}

TEST_F(MainSceneTest, TopButtonDuringPlayPausesBallAndTimerUntilCancelled) {
  startSession(3);
  MainScene* scene = startPlay();
  // Gives the ball a speed of 3 across and -2 upwards, so that a speed kept over the pause would
  // be noticed later.
  for (int i = 0; i < 10; ++i) tilt(0.3, -0.2);
  step(2);
  const engine::Vec2 stoppedAt = scene->getBallSprt()->getPosition();
  const float timeLeft = scene->getTimeLeft();

  tap(topBtn());
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(playedSounds().back(), "button41");
  EXPECT_EQ(alert()->getTag(), static_cast<int>(PlayState::Playing));
  EXPECT_FALSE(topBtn()->isEnabled());
  EXPECT_FALSE(bottomBtn()->isEnabled());
  // Tilt and time both go on behind the dialog; neither may reach the ball or the pool.
  tilt(3, 3);
  step(2);
  EXPECT_EQ(scene->getBallSprt()->getPosition(), stoppedAt);
  EXPECT_EQ(scene->getTimeLeft(), timeLeft);

  tap(alert()->getCancelBtn());
  // Cancelling never drops the player straight back into play: a new count-down comes first.
  EXPECT_EQ(scene->getPlayState(), PlayState::CountDown);
  step(3);
  EXPECT_EQ(scene->getTimeLeft(), timeLeft);  // the count-down does not use the pool
  waitForPlay();
  // Play resumes where the ball stopped, with no speed.
  EXPECT_EQ(scene->getBallSprt()->getPosition(), stoppedAt);
  // An empty sample adds no speed of its own. Had the old speed of 3 survived, the ball would move
  // 3 × 0.15 = 0.45 here.
  tilt(0, 0);
  EXPECT_EQ(scene->getBallSprt()->getPosition(), stoppedAt);
  // The last trail copy lags eight samples behind. Finding it on the ball after a single sample
  // shows that the position history was refilled at the stopping point.
  EXPECT_EQ(scene->getBallMotion().trailPosition(2), stoppedAt);
  step(1);
  EXPECT_NEAR(scene->getTimeLeft(), timeLeft - 1, 0.05);
}

TEST_F(MainSceneTest, TopButtonAfterTheMissionEndedGivesTheButtonsBack) {
  struct Case {
    PlayState ended;
    int bottomTag;
  };
  for (const Case& c :
       {Case{PlayState::Burst, MainScene::kNextTag}, Case{PlayState::Completed, MainScene::kNextTag},
        Case{PlayState::TimeOver, MainScene::kEndTag}}) {
    SCOPED_TRACE(static_cast<int>(c.ended));
    // Sixty seconds keep the time-over case short: the step of 61 below empties the pool.
    startSession(3).setTimeLeft(60);
    startPlay();
    if (c.ended == PlayState::Burst) burstBall();
    if (c.ended == PlayState::Completed) tap(bottomBtn());
    if (c.ended == PlayState::TimeOver) step(61);
    ASSERT_EQ(play()->getPlayState(), c.ended);
    tap(topBtn());
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->getTag(), static_cast<int>(c.ended));
    EXPECT_FALSE(bottomBtn()->isEnabled());
    tap(alert()->getCancelBtn());
    // An ended mission has nothing to resume, so cancelling restores the ended state at once, with
    // no count-down.
    EXPECT_EQ(play()->getPlayState(), c.ended);
    EXPECT_TRUE(topBtn()->isEnabled());
    EXPECT_TRUE(bottomBtn()->isEnabled());
    // Three players make two missions, so one is left after a burst or a completion. Time over
    // still gives the end tag, because the pool is gone.
    EXPECT_EQ(bottomBtn()->getTag(), c.bottomTag);
    EXPECT_EQ(play()->getActionByTag(MainScene::kCountDownTag), nullptr);
  }
}

TEST_F(MainSceneTest, BackKeyOpensTheDialogAndWithTheDialogOpenCancelsIt) {
  startSession(3);
  startPlay();
  pressBack();
  ASSERT_EQ(alertCount(), 1u);
  EXPECT_EQ(play()->getPlayState(), PlayState::Paused);
  pressBack();
  EXPECT_EQ(alertCount(), 0u);
  EXPECT_EQ(play()->getPlayState(), PlayState::CountDown);
  waitForPlay();
}

TEST_F(MainSceneTest, HostPauseOpensOneDialogWithoutAClickEvenWhenRepeated) {
  startSession(3);
  startPlay();
  clearPlayedSounds();
  tindrakel::TindrakelManager::getInstance()->receiveInterrupt();
  ASSERT_EQ(alertCount(), 1u);
  // Nobody pressed a button, so the dialog opens silently, unlike the one from the top button.
  EXPECT_TRUE(playedSounds().empty());
  EXPECT_EQ(alert()->getTag(), static_cast<int>(PlayState::Playing));
  tindrakel::TindrakelManager::getInstance()->receiveInterrupt();
  EXPECT_EQ(alertCount(), 1u);
  // By now the scene is Paused. The tag must still say Playing, the state from before the first
  // interrupt.
  EXPECT_EQ(alert()->getTag(), static_cast<int>(PlayState::Playing));
  EXPECT_TRUE(playedSounds().empty());

  // One cancel resumes the game; no second dialog is left behind.
  tap(alert()->getCancelBtn());
  EXPECT_EQ(alertCount(), 0u);
  EXPECT_EQ(play()->getPlayState(), PlayState::CountDown);
  waitForPlay();
}

TEST_F(MainSceneTest, AbortConfirmedEndsTheGameOnTheTitle) {
  startSession(5, 2);
  startPlay();
  tap(topBtn());
  ASSERT_NE(alert(), nullptr);
  tap(alert()->getOkBtn());
  finishTransition();
  EXPECT_EQ(runningLayerName(), "titleScene");
  EXPECT_EQ(session().getTotalGames(), 0);  // a fresh session
  // The acceleration listener must go with the play scene; one left behind would still receive
  // samples on the title.
  EXPECT_EQ(engine::Director::shared().getEventDispatcher().listenerCount(
                engine::EventListener::Type::Acceleration),
            0u);
  // Every scene after the play scene finds the tools sheet again.
  EXPECT_NE(engine::SpriteFrameCache::shared().getSpriteFrameByName("exitbtn.png"), nullptr);
}

TEST_F(MainSceneTest, LayoutFollowsTheScreen) {
  struct Case {
    engine::Size frame;
    const char* playArea;
    // All three are base units: window top to header, header to play area, and the height shared
    // by the bottom button and the footer.
    float headerDrop, areaGap, bottomY;
  };
  for (const Case& c : {Case{{720, 1280}, "playarea_long.png", 0, 0, 110},
                        Case{{720, 1560}, "playarea_long.png", 60, 20, 170},
                        Case{{768, 1024}, "playarea_short.png", 0, 0, 110}}) {
    // Two cases use the same play-area image, so the frame height is added to tell them apart in a
    // failure.
    SCOPED_TRACE(c.playArea + std::to_string(static_cast<int>(c.frame.height)));
    relaunchOn(c.frame, 3);
    runScene(MainScene::createScene());
    const float r = tindrakel::TindrakelManager::getInstance()->getRatio();
    const engine::Size win = engine::Director::shared().getWinSize();
    engine::Node* header = node("headerSprt");
    auto* area = dynamic_cast<engine::Sprite*>(node("playAreaSprt"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getFileName(), c.playArea);
    EXPECT_FLOAT_EQ(header->getPositionY(), win.height - c.headerDrop * r - header->getContentSize().height);
    EXPECT_FLOAT_EQ(area->getPositionY(),
                    header->getPositionY() - c.areaGap * r - area->getContentSize().height);
    EXPECT_FLOAT_EQ(bottomBtn()->getPositionY(), c.bottomY * r);
    EXPECT_FLOAT_EQ(node("footerSprt")->getPositionY(), c.bottomY * r);
    // The walls follow the play area's size.
    const auto& ball = play()->getBallMotion();
    // The walls are in the play area's own coordinates, so their outer edges must meet its width
    // and height exactly.
    EXPECT_FLOAT_EQ(ball.rightWall().maxX(), area->getContentSize().width);
    EXPECT_FLOAT_EQ(ball.topWall().maxY(), area->getContentSize().height);
    EXPECT_FLOAT_EQ(ball.leftWall().size.width, 16 * r);
  }
}

TEST_F(MainSceneTest, AtRatioTwoTheWallsAreThickerButTheBallRollsNoFurther) {
  relaunchOn({1080, 1920}, 3);
  // The wall thickness of 32 below is written for ratio two, so the test stops here if the frame
  // gives another.
  ASSERT_EQ(tindrakel::TindrakelManager::getInstance()->getRatio(), 2.0f);
  startPlay();
  const engine::Size area = node("playAreaSprt")->getContentSize();
  const float t = 16 * 2;
  const auto& ball = play()->getBallMotion();
  struct Case {
    const char* name;
    engine::Rect wall, expected;
  };
  // Top and bottom walls span the full width and own the corners. The side walls fit between them:
  // they start at 32 and are 64 shorter than the area.
  for (const Case& c : {Case{"left", ball.leftWall(), {0, t, t, area.height - 2 * t}},
                        Case{"right", ball.rightWall(), {area.width - t, t, t, area.height - 2 * t}},
                        Case{"top", ball.topWall(), {0, area.height - t, area.width, t}},
                        Case{"bottom", ball.bottomWall(), {0, 0, area.width, t}}}) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(c.wall.minX(), c.expected.minX());
    EXPECT_FLOAT_EQ(c.wall.minY(), c.expected.minY());
    EXPECT_FLOAT_EQ(c.wall.size.width, c.expected.size.width);
    EXPECT_FLOAT_EQ(c.wall.size.height, c.expected.size.height);
  }
  // The samples move the ball by the level's factor in play-area units, as
  // at ratio one: the ratio does not multiply the motion.
  ASSERT_EQ(session().gameLevel, 2);  // a factor of 0.15
  const engine::Vec2 start = play()->getBallSprt()->getPosition();
  for (int i = 0; i < 12; ++i) tilt(0.1, 0.05);
  const engine::Vec2 now = play()->getBallSprt()->getPosition();
  // The same 1.17 and 0.585 as in the test at ratio one; motion scaled by the ratio would give
  // twice as much.
  EXPECT_NEAR(now.x - start.x, 0.015 * 12 * 13 / 2, 1e-3);
  EXPECT_NEAR(now.y - start.y, 0.0075 * 12 * 13 / 2, 1e-3);
  EXPECT_EQ(play()->getPlayState(), PlayState::Playing);
}

TEST_F(MainSceneTest, FooterShowsTheMissionAndTheMissionCount) {
  // Eleven players make ten missions, and the game stands at the tenth, so a two-digit number
  // appears in both halves.
  startSession(11, 10);
  runScene(MainScene::createScene());
  std::string digits;
  for (int i = 0; i < 6; ++i)
    digits += frameOf(node("footerSprt/mission" + std::to_string(i) + "Sprt")) + " ";
  // The first three digits are the current mission, 010, and the last three the mission count,
  // also 010, drawn with a separate set of images.
  EXPECT_EQ(digits, "num0.png num1.png num0.png num0_05x.png num1_05x.png num0_05x.png ");
}

}  // namespace
