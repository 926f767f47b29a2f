/*
 * Opens the ranking scene inside the game fixture and checks the table it builds from stored
 * records: texts, column positions, the mark on a fresh row, the shrinking of wide names and the
 * ways back to the title. A test starts the manager, writes or damages records, and only then
 * opens the scene, since the labels are read as soon as it runs. Labels are found by node path,
 * built from column name and row number. The search for a result's row is checked on its own,
 * without a scene, and the layout is checked at two frame sizes.
 */
#include "game/results/ranking_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/label.h"
#include "engine/scene/transition.h"
#include "game/app/tindrakel_manager.h"
#include "game/results/fresh_row.h"
#include "game/widgets/alert_layer.h"
#include "tests/support/game/game_fixture.h"
#include "tests/support/game/results_records.h"

namespace {

using tindrakel::RankingScene;

class RankingSceneTest : public testing_support::GameFixture {
 protected:
  // Each call builds a new scene, so look labels up again afterwards instead of keeping pointers
  // from the scene before.
  RankingScene* showRanking() {
    runScene(RankingScene::createScene());
    return runningLayerAs<RankingScene>();
  }

  // The node name is column plus row, so ("score", 3) looks for score3Label. The result is null
  // when the node is missing and also when it is not a Label.
  engine::Label* label(const std::string& column, int row) const {
    return dynamic_cast<engine::Label*>(
        node("containerLayer/baseSprt/" + column + std::to_string(row) + "Label"));
  }

  // A missing label gives a marker text, so a failed lookup reads as a plain mismatch instead of a
  // null dereference.
  std::string text(const std::string& column, int row) const {
    engine::Label* found = label(column, row);
    return found ? found->getString() : "(no label)";
  }
};

TEST_F(RankingSceneTest, FreshInstallShowsTenPlaceholderRows) {
  startManager();
  ASSERT_NE(showRanking(), nullptr);
  for (int row = 0; row < 10; ++row) {
    EXPECT_EQ(text("team", row), "----------");
    EXPECT_EQ(text("player", row), "000");
    EXPECT_EQ(text("score", row), "000000");
  }
  // Rows count from 0, so a label for row 10 would be an eleventh row.
  EXPECT_EQ(label("team", 10), nullptr);
  // The overlay was taken down while the table was built.
  EXPECT_EQ(runningLayerAs<RankingScene>()->getLoading(), nullptr);
}

TEST_F(RankingSceneTest, TheStoreFreedAfterTheFirstFrameIsNotHeldOn) {
  startManager();
  RankingScene* scene = showRanking();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getRManager(), nullptr);
}

TEST_F(RankingSceneTest, NumbersArePaddedWithLeadingZeros) {
  startManager();
  // The record splits at its underscores into the team, player and score columns of row 0.
  testing_support::storeResultsRecord(0, "Team_005_001234");
  showRanking();
  EXPECT_EQ(text("team", 0), "Team");
  EXPECT_EQ(text("player", 0), "005");
  EXPECT_EQ(text("score", 0), "001234");
}

// The row a result has just stored, handed over by the result scene, is
// marked across its three columns, once: a ranking opened later marks none.
TEST_F(RankingSceneTest, TheRowJustStoredIsMarkedOnce) {
  startManager();
  testing_support::storeResultsRecord(0, "Best_009_002000");
  testing_support::storeResultsRecord(1, "Team_005_001234");
  // Row 1 and not row 0, so a mark that ignored the index and stuck to the top row would fail the
  // height check below.
  tindrakel::setFreshRankingRow(1);
  showRanking();
  const engine::Node* mark = node("containerLayer/baseSprt/freshRowMark");
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->getPositionY(), label("team", 1)->getPositionY());
  EXPECT_LE(mark->getPositionX(), label("team", 1)->getPositionX());
  EXPECT_GE(mark->getPositionX() + mark->getContentSize().width,
            label("score", 1)->getPositionX() + label("score", 1)->getContentSize().width);
  showRanking();
  EXPECT_EQ(node("containerLayer/baseSprt/freshRowMark"), nullptr);
}

TEST(FreshRowTest, TheNewResultIsTheFirstRowHoldingItOrNone) {
  const std::vector<tindrakel::ResultsData> rows{{"A", 3, 900}, {"B", 4, 500}, {"B", 4, 500}, {"C", 2, 100}};
  // Rows 1 and 2 are identical and the earlier one must be found, which agrees with a table that
  // puts a new result above its equals.
  EXPECT_EQ(tindrakel::rowOfResult(rows, {"B", 4, 500}), 1);
  EXPECT_EQ(tindrakel::rowOfResult(rows, {"A", 3, 900}), 0);
  // A different head count alone rules a row out.
  EXPECT_EQ(tindrakel::rowOfResult(rows, {"B", 5, 500}), std::nullopt);
  EXPECT_EQ(tindrakel::rowOfResult(rows, {"D", 2, 50}), std::nullopt);
}

class RankingLayoutTest : public RankingSceneTest, public testing::WithParamInterface<engine::Size> {};

TEST_P(RankingLayoutTest, RowsAre44ApartInColumnsAt102_322_442) {
  startManager(GetParam());
  // Read after startManager, which receives the frame size; the positions below are design units
  // times this ratio.
  const float r = tindrakel::TindrakelManager::getInstance()->getRatio();
  showRanking();
  ASSERT_NE(label("team", 0), nullptr);
  ASSERT_NE(label("team", 9), nullptr);
  // Nine gaps lie between rows 0 and 9, and 9 * 44 = 396. Row 0 has the larger y because y grows
  // upwards.
  EXPECT_FLOAT_EQ(label("team", 0)->getPositionY() - label("team", 9)->getPositionY(), 396 * r);
  for (int row : {0, 9}) {
    EXPECT_FLOAT_EQ(label("team", row)->getPositionX(), 102 * r);
    EXPECT_FLOAT_EQ(label("player", row)->getPositionX(), 322 * r);
    EXPECT_FLOAT_EQ(label("score", row)->getPositionX(), 442 * r);
    EXPECT_FLOAT_EQ(label("score", row)->getPositionY(), label("team", row)->getPositionY());
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, RankingLayoutTest,
                         testing::Values(engine::Size{720, 1280}, engine::Size{1080, 1920}),
                         [](const testing::TestParamInfo<engine::Size>& info) {
                           // The cast keeps decimals out of the name, since a test name cannot
                           // contain a dot.
                           return "Frame" + std::to_string(static_cast<int>(info.param.width));
                         });

TEST_F(RankingSceneTest, AWideNameIsDrawnSmallerUntilItFits) {
  startManager();
  testing_support::storeResultsRecord(0, "WWWWWWWWWWWWWWWWWWWW_004_000350");
  testing_support::storeResultsRecord(1, "Short_004_000300");
  // No size fits this one: the font stops shrinking at 1 instead of looping on.
  testing_support::storeResultsRecord(2, std::string(3000, 'W') + "_004_000200");
  showRanking();

  ASSERT_NE(label("team", 0), nullptr);
  // Only the team label gives way: the short name in row 1 and the head count in row 0 keep the
  // starting size of 30.
  EXPECT_LT(label("team", 0)->getFontSize(), 30);
  EXPECT_GE(label("team", 0)->getFontSize(), 1);
  EXPECT_LE(label("team", 0)->getTextSize().width, 216);
  EXPECT_LE(label("team", 0)->getTextSize().height, 40);  // one line, not wrapped
  EXPECT_EQ(label("team", 1)->getFontSize(), 30);
  EXPECT_EQ(label("team", 2)->getFontSize(), 1);
  EXPECT_EQ(label("player", 0)->getFontSize(), 30);
}

TEST_F(RankingSceneTest, AMillionCharacterNameIsCutToItsBoxAtTheSmallestSize) {
  startManager();
  testing_support::storeResultsRecord(0, std::string(1000000, 'W') + "_004_000350");
  // A running count, so the cost of opening this one scene is the growth from here.
  const uint64_t measured = engine::Label::measuredBytes();
  showRanking();

  engine::Label* team = label("team", 0);
  ASSERT_NE(team, nullptr);
  EXPECT_EQ(team->getFontSize(), 1);
  EXPECT_TRUE(team->getString().starts_with("WWW"));
  EXPECT_TRUE(team->getString().ends_with("…"));
  EXPECT_LE(team->getTextSize().width, 216);
  // Fewer bytes measured than the name has: no size measured it whole.
  EXPECT_LT(engine::Label::measuredBytes() - measured, 1000000u);
  EXPECT_EQ(text("score", 0), "000350");
}

TEST_F(RankingSceneTest, BackKeyLeadsToTheTitle) {
  startManager();
  showRanking();
  pressBack();
  step(0.6);
  ASSERT_NE(runningLayer(), nullptr);
  EXPECT_EQ(runningLayer()->getName(), "titleScene");
}

TEST_F(RankingSceneTest, UnreadableRowsShowTheDialogWhoseButtonLeadsToTheTitleFromBelow) {
  startManager();
  testing_support::damageResultsTable();
  RankingScene* scene = showRanking();
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(logs.contains("Failed to get ResultsManager instance."));
  EXPECT_EQ(node("containerLayer"), nullptr);
  // Without rows no table is built: the overlay stays up and the back button is disabled, which
  // leaves the dialog's button as the way out.
  ASSERT_NE(scene->getLoading(), nullptr);
  EXPECT_TRUE(scene->getLoading()->getAnimateFlag());
  EXPECT_FALSE(scene->getBackBtn()->isEnabled());
  auto* alert = dynamic_cast<tindrakel::AlertLayer*>(node("alert"));
  ASSERT_NE(alert, nullptr);

  // The same key and wait lead to the title when the table is readable; here the scene has to
  // stay.
  pressBack();
  step(0.6);
  EXPECT_EQ(runningLayer()->getName(), "rankingScene");

  tap(alert->getOkBtn());
  // One frame makes the transition the running scene without finishing it, so its type can still
  // be checked.
  stepFrames(1);
  EXPECT_NE(dynamic_cast<engine::TransitionSlideInB*>(engine::Director::shared().getRunningScene()), nullptr);
  step(0.6);
  EXPECT_EQ(runningLayer()->getName(), "titleScene");

  // The table was reset: the next visit shows it.
  showRanking();
  EXPECT_EQ(text("team", 0), "----------");
}

}  // namespace
