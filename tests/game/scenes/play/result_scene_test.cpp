/*
 * Checks the screen that ends a game: its score, mission list, best score, stored record and the
 * ways out of it. finishGame fills the shared session as if the last mission were over, showResult
 * creates the scene from it, and text and frame read labels and pictures out of the scrolled list
 * by name. Two parameterised suites cover scoring and list height, and the remaining tests cover
 * the ranking, the count-up, interruptions and an unusable results table. The manager has to be
 * started first, and the session and stored rows have to be in place before the scene is shown,
 * because showing it scores and stores the game.
 */
#include "game/scenes/play/result_scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/app/tindrakel_manager.h"
#include "game/session/game_settings_manager.h"
#include "game/widgets/alert_layer.h"
#include "tests/support/game/game_fixture.h"
#include "tests/support/game/results_records.h"

namespace {

using tindrakel::GameResult;
using tindrakel::GameSettingsManager;
using tindrakel::ResultScene;
// One-letter names keep the result lists in the case tables short enough to read as a row of
// missions.
constexpr GameResult C = GameResult::Completed;
constexpr GameResult F = GameResult::Failed;
constexpr GameResult T = GameResult::TimeOver;

class ResultSceneTest : public testing_support::GameFixture {
 protected:
  // A game as the play scene leaves it after the last mission.
  void finishGame(int players, const std::vector<GameResult>& results, float timeLeft, int level) {
    // Clearing comes first so that nothing from an earlier game in the same test survives; the
    // head-count then sets the number of missions. Results may not outnumber players - 1. A failed
    // ASSERT here leaves just this helper, and the calling test goes on.
    GameSettingsManager* session = GameSettingsManager::getInstance();
    ASSERT_NE(session, nullptr);
    session->clearGameSettings();
    session->teamName = "Team";
    session->countGamesWithPlayers(players);
    for (size_t i = 0; i < results.size(); ++i) session->gameResults[i] = results[i];
    session->setRestGames(0);
    session->setTimeLeft(timeLeft);
    session->gameLevel = level;
  }

  ResultScene* showResult() {
    runScene(ResultScene::createScene());
    return runningLayerAs<ResultScene>();
  }

  // Null when another scene is running or the scene has no scroll view, which lets text and frame
  // report a readable miss instead of crashing.
  engine::Node* list() const {
    auto* scene = runningLayerAs<ResultScene>();
    return scene && scene->getRScrollView() ? scene->getRScrollView()->getContainer() : nullptr;
  }

  // A missing label yields a marker string rather than a failure. The test of the ten best relies
  // on its exact wording to prove that a label is absent.
  std::string text(const std::string& name) const {
    auto* label = list() ? dynamic_cast<engine::Label*>(list()->getChildByName(name)) : nullptr;
    return label ? label->getString() : "(no label " + name + ")";
  }

  std::string frame(const std::string& name) const {
    auto* sprite = list() ? dynamic_cast<engine::Sprite*>(list()->getChildByName(name)) : nullptr;
    return sprite ? sprite->getSpriteFrameName() : "(no picture " + name + ")";
  }

  // Steps 0.6 s so that the slide can finish, then names whatever layer runs. When no slide was
  // started this is still the old scene, which is how an ignored key is detected.
  std::string sceneAfterSlide() {
    step(0.6);
    return runningLayer() ? runningLayer()->getName() : "(none)";
  }
};

// One finished game and what the screen must show for it; lines holds the expected list entries in
// mission order.
struct ScoreCase {
  const char* name;
  std::vector<GameResult> results;
  float timeLeft;
  int level;
  int score;
  std::vector<std::string> lines;
  const char* timeLine;
  const char* banner;
  const char* sound;
};

class ResultScoreTest : public ResultSceneTest, public testing::WithParamInterface<ScoreCase> {};

TEST_P(ResultScoreTest, ScoresShowsEveryMissionAndStoresTheResult) {
  const ScoreCase& c = GetParam();
  startManager();
  // A game has one mission fewer than players, so three results need four players.
  finishGame(static_cast<int>(c.results.size()) + 1, c.results, c.timeLeft, c.level);
  ASSERT_NE(showResult(), nullptr);

  for (size_t i = 0; i < c.lines.size(); ++i)
    EXPECT_EQ(text("mission" + std::to_string(i) + "Label"), c.lines[i]);
  EXPECT_EQ(text("timeLeftLabel"), c.timeLine);
  char digits[8];
  // Six digits and the terminator fit into the eight bytes. Padding with zeros gives each of the
  // six score pictures a digit: 372 becomes 000372.
  std::snprintf(digits, sizeof digits, "%06d", c.score);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(frame("score" + std::to_string(i) + "Sprt"), std::string("num") + digits[i] + "_2x.png") << i;
  }
  EXPECT_EQ(frame("resultSprt"), c.banner);
  // Compares the whole list, so a second sound or the other result's sound fails as well.
  EXPECT_EQ(playedSounds(), std::vector<std::string>{c.sound});

  char record[32];
  // The record is team, players and score, as in Team_004_000372. The second row must still hold
  // the empty record, which shows that the game was stored once.
  std::snprintf(record, sizeof record, "Team_%03zu_%06d", c.results.size() + 1, c.score);
  EXPECT_EQ(testing_support::storedResultsRecord(0), record);
  EXPECT_EQ(testing_support::storedResultsRecord(1), "----------_000_000000");
}

// A score is 10 per completed mission, 5 per second left cut to a whole number, 100 when no
// mission was missed, and 10 per level. The second case gives 10 + 0 + 0 + 20 = 30. The function
// at the end turns the case name into the test name, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Games, ResultScoreTest,
                         testing::Values(
                             // 30 + ⌊212.5⌋ + 100 + 30.
                             ScoreCase{"AllCompleted",
                                       {C, C, C},
                                       42.5f,
                                       3,
                                       372,
                                       {"001 COMPLETED", "002 COMPLETED", "003 COMPLETED"},
                                       "042s / 090s",
                                       "04play_result_accomplished.png",
                                       "one30"},
                             ScoreCase{"TimeRanOutInTheSecond",
                                       {C, T, T},
                                       0.0f,
                                       2,
                                       30,
                                       {"001 COMPLETED", "002 TIMEOVER", "003 TIMEOVER"},
                                       "000s / 090s",
                                       "04play_result_failed.png",
                                       "one26"},
                             // 20 + ⌊51.95⌋ + no bonus + 20.
                             ScoreCase{"FailedInTheMiddle",
                                       {C, F, C},
                                       10.39f,
                                       2,
                                       91,
                                       {"001 COMPLETED", "002 FAILED", "003 COMPLETED"},
                                       "010s / 090s",
                                       "04play_result_failed.png",
                                       "one26"}),
                         [](const testing::TestParamInfo<ScoreCase>& info) { return info.param.name; });

// A head-count and frame with the list height they lead to, and whether that height fits into the
// view without scrolling.
struct ListCase {
  const char* name;
  int players;
  engine::Size frame;
  float height;
  bool fits;
};

class ResultListTest : public ResultSceneTest, public testing::WithParamInterface<ListCase> {};

TEST_P(ResultListTest, ListHeightFollowsTheMissionsAndShortListsStandCentred) {
  const ListCase& c = GetParam();
  startManager(c.frame);
  // Completed missions throughout, as the height depends on how many there are: ten missions are 9
  // * 40 = 360 taller than one, 796 against 436. On the frame of 1080 by 1920 the height for one
  // mission doubles to 872.
  finishGame(c.players, std::vector<GameResult>(static_cast<size_t>(c.players - 1), C), 10, 2);
  ResultScene* scene = showResult();
  ASSERT_NE(scene, nullptr);
  engine::ScrollView* scroll = scene->getRScrollView();
  ASSERT_NE(scroll, nullptr);
  const float view = scroll->getViewSize().height;
  EXPECT_FLOAT_EQ(list()->getContentSize().height, c.height);
  // Guards the table itself: if the view changed size, a case could land in the wrong branch
  // below.
  ASSERT_EQ(view >= c.height, c.fits) << "view " << view;
  EXPECT_EQ(scroll->isTouchEnabled(), !c.fits);
  if (c.fits) {
    EXPECT_FLOAT_EQ(list()->getPositionY(), (view - c.height) / 2);
  } else {
    // The container is placed by its bottom edge, so a list taller than the view gets a negative
    // position when its top is aligned.
    EXPECT_FLOAT_EQ(list()->getPositionY() + c.height, view);  // the top of the list shows
  }
}

INSTANTIATE_TEST_SUITE_P(Games, ResultListTest,
                         testing::Values(ListCase{"OneMission", 2, {720, 1280}, 436, true},
                                         ListCase{"TenMissions", 11, {720, 1280}, 796, false},
                                         ListCase{"OneMissionDoubleSize", 2, {1080, 1920}, 872, true}),
                         [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

TEST_F(ResultSceneTest, ANameTooLongForTheListIsDrawnSmallerAndAMillionCharactersAreCut) {
  struct Case {
    std::string name;
    bool shrinks;
    bool cut;
  };
  const Case cases[] = {
      {"Team", false, false},
      {"ＷＷＷＷＷＷＷＷＷＷＷＷＷＷＷＷ", true, false},
      {std::string(1000000, 'W'), true, true},
  };
  for (const Case& c : cases) {
    // Just the start of the name goes into the trace; otherwise a failure would print a million
    // characters.
    SCOPED_TRACE(c.name.substr(0, 20));
    startManager();
    finishGame(3, {C, C}, 10, 2);
    // Has to come after finishGame, which sets the name to "Team".
    GameSettingsManager::getInstance()->teamName = c.name;
    const uint64_t measured = engine::Label::measuredBytes();
    ASSERT_NE(showResult(), nullptr);
    auto* team = dynamic_cast<engine::Label*>(list()->getChildByName("teamNameLabel"));
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(team->getFontSize() < 30, c.shrinks);
    EXPECT_EQ(team->getString().ends_with("…"), c.cut);
    EXPECT_LE(team->getTextSize().width, 350);
    EXPECT_EQ(team->getDimensions(), engine::Size(350, 48));
    // The counter keeps running across scenes, so the difference is what this one measured.
    // Staying under a million bytes proves that the long name was cut before it was measured as a
    // whole.
    EXPECT_LT(engine::Label::measuredBytes() - measured, 1000000u);
  }
}

TEST_F(ResultSceneTest, BestScoreIsTheNewScoreOnlyWhenItSetsARecord) {
  startManager();
  finishGame(4, {C, C, C}, 42.5f, 3);
  showResult();
  EXPECT_EQ(text("topScoreLabel"), "000372");

  // Overwrites the row the first game has just taken. The second game, again 372, then ranks below
  // 999 and is stored in row 1.
  testing_support::storeResultsRecord(0, "Champs_005_000999");
  finishGame(4, {C, C, C}, 42.5f, 3);
  showResult();
  EXPECT_EQ(text("topScoreLabel"), "000999");
  EXPECT_EQ(testing_support::storedResultsRecord(1), "Team_004_000372");
}

// A game that reaches the ten best says so beside the best score; the
// ranking it leads to marks its row. One that does not says nothing.
TEST_F(ResultSceneTest, ReachingTheTenBestIsToldAndTheRankingMarksTheRow) {
  const struct {
    int higherRows;  // stored before, each above this game's 372
    const char* said;
  } cases[] = {{0, "New best!"}, {1, "Top ten: No. 2"}, {10, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.higherRows);
    startManager();
    // Rewrites the ten rows for each case, since the previous one stored its own game there. With
    // ten rows of 999 there is no place left for 372.
    for (int row = 0; row < 10; ++row)
      testing_support::storeResultsRecord(row,
                                          row < c.higherRows ? "Champs_005_000999" : "----------_000_000000");
    finishGame(4, {C, C, C}, 42.5f, 3);
    ResultScene* scene = showResult();
    ASSERT_NE(scene, nullptr);
    // For a null text the expected value is the marker that text returns for a missing label.
    EXPECT_EQ(text("newBestLabel"), c.said ? c.said : "(no label newBestLabel)");
    tap(scene->getEndBtn());
    ASSERT_EQ(sceneAfterSlide(), "rankingScene");
    const engine::Node* mark = node("containerLayer/baseSprt/freshRowMark");
    EXPECT_EQ(mark != nullptr, c.said != nullptr);
    if (mark) {
      // Rows count from 0, so the number of higher rows is also the index of the new one: one
      // higher row means "No. 2" and team1Label.
      const std::string row = "containerLayer/baseSprt/team" + std::to_string(c.higherRows) + "Label";
      EXPECT_EQ(mark->getPositionY(), node(row)->getPositionY());
    }
  }
}

// Once the slide is over the score counts up over the list's own digits,
// which keep the score throughout; then the count is gone.
TEST_F(ResultSceneTest, TheScoreCountsUpOverItsDigitsAndLeavesThem) {
  startManager();
  finishGame(4, {C, C, C}, 42.5f, 3);  // 372 points
  showResult();
  auto shownDigits = [&](const engine::Node* parent) {
    std::string digits;
    for (const engine::Node* child : parent->getChildren())
      if (auto* sprite = dynamic_cast<const engine::Sprite*>(child))
        digits += sprite->getSpriteFrameName() + " ";
    return digits;
  };
  const std::string own = frame("score3Sprt") + frame("score4Sprt") + frame("score5Sprt");
  std::vector<std::string> counts;
  // At 60 frames a second, 150 frames are the 2.5 s allowed. The count node is looked up afresh
  // after each step because it is removed when done. Inside the loop the variable hides the frame
  // helper.
  for (int frame = 0; frame < 150; ++frame) {
    stepFrames(1);
    const engine::Node* count = list()->getChildByName("scoreCountUp");
    if (!count) break;
    // Keeps a number once however many frames it stays, so the size tells how many different
    // numbers were seen.
    if (counts.empty() || counts.back() != shownDigits(count)) counts.push_back(shownDigits(count));
  }
  EXPECT_EQ(list()->getChildByName("scoreCountUp"), nullptr) << "the count is over within 2.5 s";
  ASSERT_GT(counts.size(), 10u) << "it counts through many numbers";
  EXPECT_EQ(counts.front(), "num0_2x.png num0_2x.png num0_2x.png num0_2x.png ");
  // The count has four places, so 372 ends as 0372, while the list's own digits are spread over
  // six pictures.
  EXPECT_EQ(counts.back(), "num0_2x.png num3_2x.png num7_2x.png num2_2x.png ");
  EXPECT_EQ(frame("score3Sprt") + frame("score4Sprt") + frame("score5Sprt"), own);
}

TEST_F(ResultSceneTest, TheStoreFreedAfterTheFirstFrameIsNotHeldOn) {
  startManager();
  finishGame(3, {C, C}, 20, 2);
  ResultScene* scene = showResult();
  ASSERT_NE(scene, nullptr);
  // The results manager is gone by now, yet the best score is still shown: 20 + 100 + 100 + 20 =
  // 240.
  EXPECT_EQ(scene->getRManager(), nullptr);
  EXPECT_EQ(text("topScoreLabel"), "000240");
}

TEST_F(ResultSceneTest, HostPauseHidesTheAnimationForGoodAndTheEndButtonStillWorks) {
  startManager();
  finishGame(3, {C, C}, 20, 2);
  ResultScene* scene = showResult();
  ASSERT_NE(scene, nullptr);
  engine::Sprite* picture = scene->getAnimateHeaderSprt();
  ASSERT_NE(picture, nullptr);
  step(0.15);
  EXPECT_EQ(picture->getSpriteFrameName(), "04play_resultanime2.png");

  tindrakel::TindrakelManager::getInstance()->receiveInterrupt();
  EXPECT_FALSE(picture->isVisible());
  EXPECT_EQ(picture->getNumberOfRunningActions(), 0u);
  // A full second more would let a surviving or restarted animation bring the picture back.
  step(1);
  EXPECT_FALSE(picture->isVisible());

  tap(scene->getEndBtn());
  EXPECT_EQ(sceneAfterSlide(), "rankingScene");
  // The game is over: the next request starts a fresh session.
  EXPECT_EQ(GameSettingsManager::getInstance()->getTotalGames(), 0);
}

TEST_F(ResultSceneTest, ADoubleTapOnEndLeadsToTheRankingOnce) {
  startManager();
  finishGame(3, {C, C}, 20, 2);
  ResultScene* scene = showResult();
  ASSERT_NE(scene, nullptr);
  // Drops the sound of the result itself, so that the comparison below counts button sounds alone.
  clearPlayedSounds();
  tapRepeatedly(scene->getEndBtn());
  EXPECT_EQ(playedSounds(), std::vector<std::string>{"button41"});
  EXPECT_EQ(sceneAfterSlide(), "rankingScene");
  // The session ended: the next request starts a fresh one.
  EXPECT_EQ(GameSettingsManager::getInstance()->getTotalGames(), 0);
}

TEST_F(ResultSceneTest, BackKeyLeadsToTheTitleAndEndsTheSession) {
  startManager();
  finishGame(3, {C, C}, 20, 2);
  showResult();
  pressBack();
  EXPECT_EQ(sceneAfterSlide(), "titleScene");
  EXPECT_EQ(GameSettingsManager::getInstance()->getTotalGames(), 0);
}

TEST_F(ResultSceneTest, UnavailableStoreShowsTheDialogIgnoresBackAndLeadsToTheTitle) {
  startManager();
  // The table is damaged after the manager has started and before the scene opens it, so the
  // failure occurs while the result is being shown.
  testing_support::damageResultsTable();
  finishGame(4, {C, C, C}, 42.5f, 3);
  ResultScene* scene = showResult();
  ASSERT_NE(scene, nullptr);

  EXPECT_TRUE(logs.contains("Failed to get ResultsManager instance."));
  auto* alert = dynamic_cast<tindrakel::AlertLayer*>(node("alert"));
  ASSERT_NE(alert, nullptr);
  ASSERT_NE(scene->getLoading(), nullptr);
  EXPECT_TRUE(scene->getLoading()->getAnimateFlag());
  // The loading layer keeps animating, but under the dialog, so that it does not cover the button
  // needed to leave.
  EXPECT_LT(scene->getLoading()->getLocalZOrder(), alert->getLocalZOrder());
  EXPECT_FALSE(scene->getTopBtn()->isEnabled());
  EXPECT_EQ(node("endMenu"), nullptr);

  pressBack();
  // Waits as long as a slide would take; still finding the result scene shows that the back key
  // started none.
  EXPECT_EQ(sceneAfterSlide(), "resultScene");

  tap(alert->getOkBtn());
  EXPECT_EQ(sceneAfterSlide(), "titleScene");
  // The damaged table was reset and this game's result was not stored.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(testing_support::storedResultsRecord(i), "----------_000_000000");
}

TEST_F(ResultSceneTest, JapaneseDeviceGetsTheJapaneseDialog) {
  // Set before the manager starts, so that the whole launch runs in this language.
  device.language = engine::LanguageType::Japanese;
  startManager();
  testing_support::damageResultsTable();
  finishGame(3, {C, C}, 20, 2);
  showResult();
  auto* alert = dynamic_cast<tindrakel::AlertLayer*>(node("alert"));
  ASSERT_NE(alert, nullptr);
  auto* title = dynamic_cast<engine::Label*>(alert->getAlertBaseSprt()->getChildByName("alertTitleLabel"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getString(), "エラー");
}

}  // namespace
