/*
 * Checks the briefing shown before a mission by running the scene and reading sprite frame names
 * and positions back from the node tree by path. A test first shapes the shared
 * GameSettingsManager session (head-count, missions left, seconds, last hand), since what the
 * briefing shows comes from there, and then creates the scene. Where the drawn hands matter, the
 * session's seed source is replaced beforehand. The last tests leave the briefing through its
 * buttons or the back key and check which scene follows and what became of the session.
 */
#include "game/scenes/play/mission_scene.h"

#include <gtest/gtest.h>

#include <deque>

#include "game/app/tindrakel_manager.h"
#include "tests/game/scenes/play/play_fixture.h"

namespace {

using tindrakel::GameSettingsManager;
using tindrakel::HandNum;
using tindrakel::MissionScene;

class MissionSceneTest : public testing_support::PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    startManager();
  }
  // Joins the frame names of three consecutively numbered sprites, with a space after each one, so
  // expected strings must end in a space too. The number put into the format is the sprite's
  // index, not the digit it shows: "mission%dSprt" from 3 reads mission3Sprt to mission5Sprt.
  std::string digits(const char* parent, const char* format, int first) const {
    std::string shown;
    for (int i = first; i < first + 3; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, format, i);
      shown += frameOf(node(std::string(parent) + "/" + name)) + " ";
    }
    return shown;
  }
  std::string timeDigits() const { return digits("headerSprt/timeLeftSprt", "timeLeft%dSprt", 0); }
  std::string contents(const char* name) const {
    return frameOf(node(std::string("playAreaSprt/contentsSprt/") + name));
  }

  // A seed that makes the session draw `wanted` from [min, max].
  static uint32_t seedDrawing(int min, int max, int wanted) {
    // The search has no upper bound, so a wanted value outside min..max would keep it running. The
    // source that returned the matching seed stays installed on return; callers have to set their
    // own afterwards.
    for (uint32_t seed = 0;; ++seed) {
      GameSettingsManager::setSeedSource([seed] { return seed; });
      if (session().getRandomNo(min, max) == wanted) return seed;
    }
  }
  // The draws of the next briefing: the to-hand, then the part of the body.
  static void nextDraws(HandNum to, tindrakel::GoByNum goBy) {
    // Braced initialisers run left to right, and both searches finish before the final source is
    // installed below. The queue order has to match the order in which the briefing draws.
    std::deque<uint32_t> seeds{seedDrawing(1, 2, static_cast<int>(to)),
                               seedDrawing(1, 8, static_cast<int>(goBy))};
    // The lambda keeps its own copy of the queue and moves a used seed to the back. Further
    // requests therefore alternate between the two seeds, and front() does not meet an empty
    // queue.
    GameSettingsManager::setSeedSource([seeds]() mutable {
      const uint32_t seed = seeds.front();
      seeds.pop_front();
      seeds.push_back(seed);
      return seed;
    });
  }
};

TEST_F(MissionSceneTest, ShowsTheComingMissionOfAllMissions) {
  // Five players make four missions. With 4 left the briefing reads 001 of 004; with 1 left,
  // further down, it reads 4 - 1 + 1 = 004.
  startSession(5);
  runScene(MissionScene::createScene());
  EXPECT_EQ(runningLayerName(), "missionScene");
  EXPECT_EQ(digits("footerSprt", "mission%dSprt", 0), "num0.png num0.png num1.png ");
  EXPECT_EQ(digits("footerSprt", "mission%dSprt", 3), "num0_05x.png num0_05x.png num4_05x.png ");
  // Each digit stands right of the one before it.
  engine::Node* first = node("footerSprt/mission0Sprt");
  engine::Node* second = node("footerSprt/mission1Sprt");
  EXPECT_FLOAT_EQ(second->getPositionX(), first->getPositionX() + first->getContentSize().width + 6);
  EXPECT_FLOAT_EQ(node("footerSprt/mission3Sprt")->getPositionY(),
                  node("footerSprt/mission2Sprt")->getPositionY());

  session().setRestGames(1);  // three missions played
  runScene(MissionScene::createScene());
  EXPECT_EQ(digits("footerSprt", "mission%dSprt", 0), "num0.png num0.png num4.png ");
  EXPECT_EQ(digits("footerSprt", "mission%dSprt", 3), "num0_05x.png num0_05x.png num4_05x.png ");
}

TEST_F(MissionSceneTest, ShowsTheWholeSecondsLeft) {
  struct Case {
    float seconds;
    const char* shown;
  };
  // 59.7 tells cutting from rounding, which would give 060. At 0.4 the display already reads 000
  // although time is left.
  for (const Case& c :
       {Case{120.0f, "num1.png num2.png num0.png "}, Case{59.7f, "num0.png num5.png num9.png "},
        Case{0.4f, "num0.png num0.png num0.png "}}) {
    SCOPED_TRACE(c.seconds);
    startSession(5).setTimeLeft(c.seconds);
    runScene(MissionScene::createScene());
    EXPECT_EQ(timeDigits(), c.shown);
  }
}

TEST_F(MissionSceneTest, RightHandToLeftHandUnderTheLeftArm) {
  startSession(5, 2).setToHandNum(HandNum::Right);  // the first mission ended in the right hand
  // Has to follow the session setup directly before the scene: a draw in between would use up the
  // to-hand seed and swap the two.
  nextDraws(HandNum::Left, tindrakel::GoByNum::UnderLeftArm);
  runScene(MissionScene::createScene());
  // The picture checks below presuppose these hands, so a wrong draw stops the test here.
  ASSERT_EQ(session().getFromHandNum(), HandNum::Right);
  ASSERT_EQ(session().getToHandNum(), HandNum::Left);
  EXPECT_EQ(contents("fromAHandImgSprt"), "03mission_righthand.png");
  EXPECT_EQ(contents("toBHandImgSprt"), "03mission_lefthand.png");
  EXPECT_EQ(contents("throughBImgSprt"), "03mission_underleftarm.png");
  EXPECT_EQ(contents("fromAHandTxtSprt"), "03mission_fromrhand_txt.png");
  EXPECT_EQ(contents("toBHandTxtSprt"), "03mission_tolhand_txt.png");
  EXPECT_EQ(contents("throughBTxtSprt"), "03mission_throughlarm_txt.png");

  // The part of the body is drawn over the to-hand, and the captions line up.
  engine::Node* to = node("playAreaSprt/contentsSprt/toBHandImgSprt");
  engine::Node* through = node("playAreaSprt/contentsSprt/throughBImgSprt");
  EXPECT_EQ(through->getPosition(), to->getPosition());
  engine::Node* contentsNode = node("playAreaSprt/contentsSprt");
  // Both pictures share one position, so the order of the children decides which covers the other;
  // the last child is drawn on top.
  EXPECT_EQ(contentsNode->getChildren().back(), through);
  engine::Node* toText = node("playAreaSprt/contentsSprt/toBHandTxtSprt");
  EXPECT_FLOAT_EQ(toText->getPositionX() + toText->getContentSize().width,
                  contentsNode->getContentSize().width);
  EXPECT_FLOAT_EQ(node("playAreaSprt/contentsSprt/throughBTxtSprt")->getPositionY(),
                  toText->getPositionY() + toText->getContentSize().height);
}

TEST_F(MissionSceneTest, LaterBriefingsStartInTheHandTheLastOneEnded) {
  startSession(6);
  runScene(MissionScene::createScene());
  for (int rest = 4; rest >= 1; --rest) {
    // Read before the next runScene replaces the scene. A hand has the same picture file as
    // from-hand and as to-hand, so the names compare directly.
    const std::string previousTo = contents("toBHandImgSprt");
    session().setRestGames(rest);
    runScene(MissionScene::createScene());
    EXPECT_EQ(contents("fromAHandImgSprt"), previousTo);
  }
}

TEST_F(MissionSceneTest, LayoutFollowsTheScreen) {
  struct Case {
    engine::Size frame;
    const char* playArea;
    float headerDrop, areaGap, okY;
  };
  // Distances are in design units and grow with the ratio. On the 1560 frame the header's top edge
  // lies 60 * r below the window top and the play area starts 20 * r under the header; on the
  // other two frames the parts touch.
  for (const Case& c : {Case{{720, 1560}, "playarea_long.png", 60, 20, 170},
                        Case{{720, 1280}, "playarea_long.png", 0, 0, 110},
                        Case{{768, 1024}, "playarea_short.png", 0, 0, 110}}) {
    SCOPED_TRACE(c.frame.height);
    // SetUp has already started a manager for another frame, so it has to be torn down before the
    // ratio can follow this one.
    relaunchOn(c.frame, 3);
    runScene(MissionScene::createScene());
    const float r = tindrakel::TindrakelManager::getInstance()->getRatio();
    const engine::Size win = engine::Director::shared().getWinSize();
    engine::Node* header = node("headerSprt");
    auto* area = dynamic_cast<engine::Sprite*>(node("playAreaSprt"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getFileName(), c.playArea);
    EXPECT_FLOAT_EQ(header->getContentSize().width, win.width);
    EXPECT_FLOAT_EQ(header->getPositionY(), win.height - c.headerDrop * r - header->getContentSize().height);
    EXPECT_FLOAT_EQ(area->getPositionY(),
                    header->getPositionY() - c.areaGap * r - area->getContentSize().height);
    EXPECT_FLOAT_EQ(node("okMenu/#0")->getPositionY(), c.okY * r);
    EXPECT_FLOAT_EQ(node("footerSprt")->getPositionY(), c.okY * r);
  }
}

TEST_F(MissionSceneTest, OkStartsTheMission) {
  startSession(3);
  runScene(MissionScene::createScene());
  auto* scene = runningLayerAs<MissionScene>();
  tap(scene->getOkBtn());
  // Checked before the slide is stepped, while the briefing is still the scene whose buttons could
  // be tapped again.
  EXPECT_FALSE(scene->getOkBtn()->isEnabled());
  EXPECT_FALSE(scene->getTopBtn()->isEnabled());
  EXPECT_EQ(playedSounds().back(), "button41");
  finishTransition();
  EXPECT_EQ(runningLayerName(), "mainScene");
}

TEST_F(MissionSceneTest, ADoubleTapOnOkStartsTheMissionOnce) {
  startSession(3);
  runScene(MissionScene::createScene());
  clearPlayedSounds();
  tapRepeatedly(runningLayerAs<MissionScene>()->getOkBtn());
  finishTransition();
  EXPECT_EQ(runningLayerName(), "mainScene");
  EXPECT_EQ(playedSounds(), std::vector<std::string>{"button41"});
  // Three players make two missions, and entering the play scene leaves that count as it was.
  EXPECT_EQ(session().getRestGames(), 2);
}

TEST_F(MissionSceneTest, BackKeyAsksToAbortAndAgainCancels) {
  startSession(3);
  runScene(MissionScene::createScene());
  auto* scene = runningLayerAs<MissionScene>();
  pressBack();
  ASSERT_NE(alert(), nullptr);
  EXPECT_FALSE(scene->getOkBtn()->isEnabled());
  EXPECT_NE(alert()->getCancelBtn(), nullptr);
  pressBack();
  EXPECT_EQ(alert(), nullptr);
  EXPECT_TRUE(scene->getOkBtn()->isEnabled());
  EXPECT_TRUE(scene->getTopBtn()->isEnabled());
  EXPECT_EQ(runningLayerName(), "missionScene");
}

TEST_F(MissionSceneTest, AbortConfirmedLeadsToTheTitleAndAFreshSession) {
  startSession(6, 3);
  runScene(MissionScene::createScene());
  tap(runningLayerAs<MissionScene>()->getTopBtn());
  ASSERT_NE(alert(), nullptr);
  tap(alert()->getOkBtn());
  finishTransition();
  EXPECT_EQ(runningLayerName(), "titleScene");
  // No missions and two players are the values of a new session; the aborted one had five missions
  // and six players.
  EXPECT_EQ(session().getTotalGames(), 0);
  EXPECT_EQ(session().getPlayers(), 2);
}

}  // namespace
