/*
 * Drives the scene where a team enters its name and head count, using the taps and key presses a
 * player would make. The normal path is to type a name, choose 2 to 11 players, press OK for the
 * preparation panel and press OK again for the first briefing. The first OK checks the head count,
 * then the name, and stores them and sizes the game once both pass. Leaving for the title drops
 * the game being set up. The scene, the settings store and GameSettingsManager each hold part of
 * this state, so the tests compare them with one another.
 */
#include "game/scenes/front/howmany_scene.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_field.h"
#include "game/app/constants.h"
#include "game/app/settings_keys.h"
#include "game/app/tindrakel_manager.h"
#include "game/results/ranking_scene.h"
#include "game/results/results_data.h"
#include "game/results/results_manager.h"
#include "game/scenes/play/result_scene.h"
#include "game/session/game_settings_manager.h"
#include "game/widgets/alert_layer.h"
#include "tests/support/game/game_fixture.h"

namespace {

using tindrakel::GameSettingsManager;
using tindrakel::HowmanyScene;

// Selected indexes of a head-count toggle. Chosen is 0 and not chosen is 1, so the index must not
// be read as a bool.
constexpr int kChosen = 0;
constexpr int kNotChosen = 1;

// SetUp starts the manager and opens the scene. The helpers fetch the running scene again on each
// call, because several tests open a second one and a kept pointer would still mean the first.
class HowmanySceneTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    startManager();
    runScene(HowmanyScene::createScene());
  }
  HowmanyScene* scene() const { return runningLayerAs<HowmanyScene>(); }
  engine::TextField* box() const { return scene()->getTeamEditBox(); }
  engine::MenuItemToggle* toggle(int players) const {
    // Index 0 is for 2 players and index 9 for 11, so 4 players is index 2. A head count below 2
    // would wrap to a huge index in the cast.
    return scene()->getHowmanySwitches()[static_cast<size_t>(players - 2)];
  }
  void choose(int players) { tap(toggle(players)); }
  void tapOk() { tap(scene()->getOkBtn()); }
  // Types a name as a player would: focus the box, clear it, type, press return.
  void typeName(const std::string& name) {
    tap(box());
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(box()->isEditing());
    while (!box()->getText().empty()) box()->deleteBackward();
    box()->insertText(name);
    engine::Director::shared().getEventDispatcher().dispatchKeyReleased(engine::KeyCode::Enter);
    ASSERT_FALSE(box()->isEditing());
  }
  // Null when no such dialog is open, which is how tests check that one has closed.
  tindrakel::AlertLayer* alertNamed(const char* name) const {
    return dynamic_cast<tindrakel::AlertLayer*>(node(name));
  }
  // Ten entries in the order of the switches, so head count n is found at n - 2.
  std::vector<int> chosenStates() const {
    std::vector<int> states;
    for (int players = 2; players <= 11; ++players) states.push_back(toggle(players)->getSelectedIndex());
    return states;
  }
  // The panel is addressed by its place among the layer's children: as child 3 its path starts
  // with #3/prepSprt/.
  std::string prepText(const std::string& path) const {
    auto* label = dynamic_cast<engine::Label*>(node("#" + std::to_string(prepIndex()) + "/prepSprt/" + path));
    return label ? label->getString() : "(no label)";
  }
  // Gives the number of children when the panel is not among them, an index that belongs to no
  // child.
  size_t prepIndex() const {
    const auto& children = runningLayer()->getChildren();
    for (size_t i = 0; i < children.size(); ++i)
      if (children[i] == scene()->getPrepLayer()) return i;
    return children.size();
  }
  float ratio() const { return tindrakel::TindrakelManager::getInstance()->getRatio(); }
};

TEST_F(HowmanySceneTest, StartsWithTheStoredNameAndNoHeadCount) {
  EXPECT_EQ(runningLayer()->getName(), "howmanyScene");
  EXPECT_EQ(box()->getText(), "Super Team");
  EXPECT_EQ(box()->getMaxLength(), 10);
  EXPECT_EQ(box()->getPlaceHolder(), "Enter team name.");
  // 0 means no choice, as head counts start at 2.
  EXPECT_EQ(scene()->getPlayersChoice(), 0);
  // The parentheses matter: they make ten entries of kNotChosen, where braces would make a list of
  // two.
  EXPECT_EQ(chosenStates(), std::vector<int>(10, kNotChosen));
  // The grid: rows of three, the last row holds 11 alone.
  EXPECT_FLOAT_EQ(toggle(2)->getPositionX(), 90 * ratio());
  EXPECT_FLOAT_EQ(toggle(2)->getPositionY(), 404 * ratio());
  // 5, 8 and 11 each start a row, and players - 3 is the toggle straight above. A row lies one
  // toggle height plus 20 design units below the one before.
  for (int players : {5, 8, 11}) {
    EXPECT_FLOAT_EQ(toggle(players)->getPositionX(), 90 * ratio());
    EXPECT_FLOAT_EQ(toggle(players)->getPositionY(), toggle(players - 3)->getPositionY() - 20 * ratio() -
                                                         toggle(players)->getContentSize().height);
  }
  EXPECT_FLOAT_EQ(toggle(4)->getPositionX(),
                  toggle(3)->getPositionX() + toggle(3)->getContentSize().width + 20 * ratio());
  EXPECT_FLOAT_EQ(toggle(4)->getPositionY(), toggle(2)->getPositionY());
}

TEST_F(HowmanySceneTest, HeadCountIsCheckedBeforeTheName) {
  // Both entries are now wrong, so the dialog that appears tells which check runs first.
  typeName("");
  tapOk();
  ASSERT_NE(alertNamed("selectNumAlert"), nullptr);
  EXPECT_EQ(alertNamed("inputNameAlert"), nullptr);
  EXPECT_EQ(alertNamed("selectNumAlert")->getCancelBtn(), nullptr);
  // An open dialog disables the controls behind it, and closing it has to enable them again or the
  // player could not go on.
  EXPECT_FALSE(scene()->getOkBtn()->isEnabled());
  EXPECT_FALSE(toggle(3)->isEnabled());
  EXPECT_FALSE(box()->isEnabled());

  tap(alertNamed("selectNumAlert")->getOkBtn());
  EXPECT_EQ(alertNamed("selectNumAlert"), nullptr);
  EXPECT_TRUE(scene()->getOkBtn()->isEnabled());
  EXPECT_TRUE(box()->isEnabled());

  // With a head count chosen, the name that is still empty brings up the other dialog.
  choose(3);
  tapOk();
  EXPECT_NE(alertNamed("inputNameAlert"), nullptr);
  EXPECT_FALSE(scene()->isPrepared());
  // Nothing was stored or sized.
  EXPECT_EQ(GameSettingsManager::getInstance()->getTotalGames(), 0);
  EXPECT_EQ(engine::SettingsStore::shared().getStringForKey(tindrakel::KEY_TEAM_NAME, "?"), "Super Team");
}

TEST_F(HowmanySceneTest, TappingTheChosenToggleTakesTheChoiceBack) {
  choose(4);
  EXPECT_EQ(scene()->getPlayersChoice(), 4);
  EXPECT_EQ(toggle(4)->getSelectedIndex(), kChosen);
  choose(4);
  EXPECT_EQ(scene()->getPlayersChoice(), 0);
  EXPECT_EQ(chosenStates(), std::vector<int>(10, kNotChosen));
  // A choice taken back counts as none, so OK must ask for a head count again.
  tapOk();
  EXPECT_NE(alertNamed("selectNumAlert"), nullptr);
}

TEST_F(HowmanySceneTest, ChoosingAnotherHeadCountLeavesOnlyThatOneChosen) {
  choose(4);
  choose(9);
  EXPECT_EQ(scene()->getPlayersChoice(), 9);
  std::vector<int> expected(10, kNotChosen);
  // Head count 9 sits at index 7.
  expected[9 - 2] = kChosen;
  EXPECT_EQ(chosenStates(), expected);
  // One sound for each tap; clearing 4 when 9 is chosen adds none.
  EXPECT_EQ(playedSounds(), (std::vector<std::string>{"button41", "button41"}));
}

TEST_F(HowmanySceneTest, LowLinesBecomeFullWidthInTheBoxTheStoreAndThePanel) {
  typeName("a_b_c");
  EXPECT_EQ(box()->getText(), "a＿b＿c");
  EXPECT_EQ(scene()->getTeamName(), "a＿b＿c");
  choose(3);
  tapOk();
  ASSERT_TRUE(scene()->isPrepared());
  EXPECT_EQ(engine::SettingsStore::shared().getStringForKey(tindrakel::KEY_TEAM_NAME, "?"), "a＿b＿c");
  EXPECT_EQ(GameSettingsManager::getInstance()->teamName, "a＿b＿c");
  EXPECT_EQ(prepText("teamNameLabel"), "a＿b＿c");
}

TEST_F(HowmanySceneTest, AStoredNameWithLowLinesIsHandedOnFullWidthWithoutEditing) {
  engine::SettingsStore::shared().setStringForKey(tindrakel::KEY_TEAM_NAME, "a_b");
  // SetUp's scene opened before this name was stored, so a new one is needed to show it.
  runScene(HowmanyScene::createScene());
  EXPECT_EQ(box()->getText(), "a＿b");
  EXPECT_EQ(scene()->getTeamName(), "a＿b");
  choose(2);
  tapOk();
  ASSERT_TRUE(scene()->isPrepared());
  EXPECT_EQ(prepText("teamNameLabel"), "a＿b");
  EXPECT_EQ(GameSettingsManager::getInstance()->teamName, "a＿b");
  EXPECT_EQ(engine::SettingsStore::shared().getStringForKey(tindrakel::KEY_TEAM_NAME, "?"), "a＿b");

  // The game played, the result shows the name the ranking then shows, and
  // the stored record still reads as three fields.
  GameSettingsManager* session = GameSettingsManager::getInstance();
  // Two players make a game of one mission, so one completed result and no games left amount to a
  // finished game.
  session->gameResults[0] = tindrakel::GameResult::Completed;
  session->setRestGames(0);
  runScene(tindrakel::ResultScene::createScene());
  auto* result = runningLayerAs<tindrakel::ResultScene>();
  ASSERT_NE(result, nullptr);
  auto* shown =
      dynamic_cast<engine::Label*>(result->getRScrollView()->getContainer()->getChildByName("teamNameLabel"));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->getString(), "a＿b");
  runScene(tindrakel::RankingScene::createScene());
  auto* ranked = dynamic_cast<engine::Label*>(node("containerLayer/baseSprt/team0Label"));
  ASSERT_NE(ranked, nullptr);
  EXPECT_EQ(ranked->getString(), "a＿b");
  std::vector<tindrakel::ResultsData> rows;
  tindrakel::ResultsManager::createResultsManager()->getResultsDataVec(&rows);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].teamName, "a＿b");
  EXPECT_EQ(rows[0].players, 2);
}

TEST_F(HowmanySceneTest, PreparationPanelShowsHeadCountMissionsAndTime) {
  struct Case {
    int players;
    const char* head;
    const char* missions;
    const char* seconds;
  };
  // The two ends of the range. Missions are players - 1 and each adds 30 seconds: 11 players give
  // 10 missions and 300 seconds, 2 players give 1 and 30.
  for (const Case& c : {Case{11, "11", "10", "300"}, Case{2, "2", "1", "30"}}) {
    SCOPED_TRACE(c.players);
    runScene(HowmanyScene::createScene());
    choose(c.players);
    tapOk();
    ASSERT_TRUE(scene()->isPrepared());
    EXPECT_EQ(prepText("playerLabel"), c.head);
    EXPECT_EQ(prepText("missionLabel"), c.missions);
    auto* base = node("#" + std::to_string(prepIndex()) + "/prepSprt");
    ASSERT_NE(base, nullptr);
    // The time label is reached by position as the fourth child, so the count is checked before
    // indexing. Adding the panel's children in another order would break this lookup.
    ASSERT_EQ(base->getChildrenCount(), 4u);
    EXPECT_EQ(dynamic_cast<engine::Label*>(base->getChildren()[3])->getString(), c.seconds);
    EXPECT_EQ(GameSettingsManager::getInstance()->getPlayers(), c.players);
    EXPECT_EQ(engine::SettingsStore::shared().getIntegerForKey(tindrakel::TEAM_PLAYERS_KEY, 0), c.players);
    // Entry hidden; on the panel only OK and top answer.
    EXPECT_FALSE(scene()->getHowmanyLayer()->isVisible());
    EXPECT_TRUE(scene()->getOkBtn()->isEnabled());
    EXPECT_TRUE(scene()->getTopBtn()->isEnabled());
    EXPECT_FALSE(toggle(5)->isEnabled());
    EXPECT_FALSE(box()->isEnabled());
  }
}

TEST_F(HowmanySceneTest, AWideNameShrinksToFitAndAShortOneKeepsItsSize) {
  struct Case {
    const char* name;
    bool shrinks;
  };
  // Ten full-width letters fill the box's maximum length and are too wide at the starting size of
  // 24; the five narrow letters fit.
  for (const Case& c : {Case{"ＡＢＣＤＥＦＧＨＩＪ", true}, Case{"Foxes", false}}) {
    SCOPED_TRACE(c.name);
    runScene(HowmanyScene::createScene());
    typeName(c.name);
    choose(5);
    tapOk();
    ASSERT_TRUE(scene()->isPrepared());
    auto* label =
        dynamic_cast<engine::Label*>(node("#" + std::to_string(prepIndex()) + "/prepSprt/teamNameLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), c.name);
    // The label keeps its box of 150 by 40 in both cases; only the font size gives way.
    EXPECT_EQ(label->getDimensions(), engine::Size(150 * ratio(), 40 * ratio()));
    if (c.shrinks) {
      EXPECT_LT(label->getFontSize(), 24 * ratio());
      EXPECT_GT(label->getFontSize(), 1);
    } else {
      EXPECT_EQ(label->getFontSize(), 24 * ratio());
    }
    // Measured without the box, the text fits the box's width on one line.
    auto* measured = engine::Label::createWithTTF(c.name, tindrakel::FONT_FILE_NAME, label->getFontSize());
    EXPECT_LE(measured->getContentSize().width, 150 * ratio());
  }
}

TEST_F(HowmanySceneTest, BackKeyClosesADialogFirstThenLeavesForTheTitle) {
  tapOk();
  ASSERT_NE(alertNamed("selectNumAlert"), nullptr);
  pressBack();
  EXPECT_EQ(alertNamed("selectNumAlert"), nullptr);
  EXPECT_TRUE(toggle(2)->isEnabled());
  EXPECT_TRUE(box()->isEnabled());
  EXPECT_TRUE(scene()->getOkBtn()->isEnabled());

  // Sizes a game directly, so that the total of 0 at the end shows that leaving cleared it.
  GameSettingsManager::getInstance()->countGamesWithPlayers(4);
  pressBack();
  // OK is disabled at once, before the change of scene has run, so a tap during the change cannot
  // start a game.
  EXPECT_FALSE(scene()->getOkBtn()->isEnabled());
  step(0.6);
  EXPECT_EQ(runningLayer()->getName(), "titleScene");
  // The game being set up is gone.
  EXPECT_EQ(GameSettingsManager::getInstance()->getTotalGames(), 0);
}

TEST_F(HowmanySceneTest, TopOnThePreparationPanelLeavesForTheTitleShowingTheEntryPanel) {
  choose(6);
  tapOk();
  ASSERT_TRUE(scene()->isPrepared());
  // Taken before the back key, because the checks that follow are about the scene being left. It
  // is not used after step(0.6), when the title has replaced that scene.
  HowmanyScene* leaving = scene();
  pressBack();
  EXPECT_FALSE(leaving->isPrepared());
  EXPECT_TRUE(leaving->getHowmanyLayer()->isVisible());
  EXPECT_EQ(leaving->getPrepLayer(), nullptr);
  step(0.6);
  EXPECT_EQ(runningLayer()->getName(), "titleScene");
  EXPECT_EQ(GameSettingsManager::getInstance()->getTotalGames(), 0);
}

TEST_F(HowmanySceneTest, SecondOkOpensTheFirstBriefing) {
  choose(4);
  tapOk();
  // The first OK opened the panel and this one starts the game. Four players make 3 missions, and
  // all 3 are still to play while the first briefing shows.
  tapOk();
  EXPECT_FALSE(scene()->getOkBtn()->isEnabled());
  step(0.6);
  EXPECT_EQ(runningLayer()->getName(), "missionScene");
  EXPECT_EQ(GameSettingsManager::getInstance()->getRestGames(), 3);
}

TEST_F(HowmanySceneTest, AStoredMillionCharacterNameIsCutToTheLongestThatCanBeTyped) {
  engine::SettingsStore::shared().setStringForKey(tindrakel::KEY_TEAM_NAME, std::string(1000000, 'W'));
  // Taken before the scene opens. If the count grows by less than the name's million bytes, the
  // name was cut before it could be measured whole.
  const uint64_t measured = engine::Label::measuredBytes();
  runScene(HowmanyScene::createScene());
  EXPECT_EQ(box()->getText(), "WWWWWWWWWW");
  EXPECT_LT(engine::Label::measuredBytes() - measured, 1000000u);
}

TEST_F(HowmanySceneTest, TheNextVisitShowsTheStoredName) {
  typeName("Otters");
  choose(2);
  // This OK stores both name and head count, yet the next visit takes up the name and starts with
  // no head count chosen.
  tapOk();
  runScene(HowmanyScene::createScene());
  EXPECT_EQ(box()->getText(), "Otters");
  EXPECT_EQ(scene()->getPlayersChoice(), 0);
  EXPECT_FALSE(scene()->isPrepared());
}

}  // namespace
