/*
 * Checks what the host can ask of a running layer: where the play area is, which button Return
 * should press, which buttons the keys may move among, and whether a dialog is up. The same
 * queries are repeated on one play screen as it goes from count-down to play to a question, since
 * their answers must follow that state. A null layer must give an empty answer in the three
 * queries tried with it.
 */
#include "game/app/host_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/ui/menu_item.h"
#include "engine/ui/touch_rules.h"
#include "game/scenes/front/howto_scene.h"
#include "game/scenes/front/title_scene.h"
#include "tests/game/scenes/play/play_fixture.h"

namespace {

using tindrakel::buttonsOf;
using tindrakel::dialogShownOn;
using tindrakel::playAreaOf;
using tindrakel::primaryButtonOf;

class HostApiTest : public testing_support::PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    startManager();
  }
};

TEST_F(HostApiTest, ThePlayAreaIsTheWalledAreaOfThePlayScreenAlone) {
  EXPECT_FALSE(playAreaOf(nullptr));
  runScene(tindrakel::TitleScene::createScene());
  EXPECT_FALSE(playAreaOf(runningLayer()));

  startSession(3);
  startPlay();
  const engine::Node* area = node("playAreaSprt");
  ASSERT_NE(area, nullptr);
  // An optional, empty for a screen with no play area; the assertion after it guards the
  // dereferences below.
  const std::optional<engine::Rect> shown = playAreaOf(runningLayer());
  ASSERT_TRUE(shown);
  // The expected rectangle is built independently, from the area's own origin taken to world space
  // and its content size.
  const engine::Vec2 low = area->convertToWorldSpace({0, 0});
  EXPECT_FLOAT_EQ(shown->minX(), low.x);
  EXPECT_FLOAT_EQ(shown->minY(), low.y);
  EXPECT_FLOAT_EQ(shown->size.width, area->getContentSize().width);
  EXPECT_FLOAT_EQ(shown->size.height, area->getContentSize().height);
}

TEST_F(HostApiTest, ThePrimaryButtonIsTheScreensOwnWhileItCanBePressedAndAQuestionsCancelOnAQuestion) {
  EXPECT_EQ(primaryButtonOf(nullptr), nullptr);
  runScene(tindrakel::HowtoScene::createScene());
  step(1);
  auto* howto = runningLayerAs<tindrakel::HowtoScene>();
  EXPECT_EQ(primaryButtonOf(howto), howto->getStartBtn());

  startSession(3);
  runScene(tindrakel::MainScene::createScene());
  EXPECT_EQ(primaryButtonOf(runningLayer()), nullptr) << "the buttons are off during the count-down";
  waitForPlay();
  EXPECT_EQ(primaryButtonOf(runningLayer()), play()->getBottomBtn());
  EXPECT_FALSE(dialogShownOn(runningLayer()));
  // The host's pause asks whether to abort: Return gives the safe answer, carrying on.
  play()->pauseMainScene();
  // A frame is run after the pause before the question is looked up.
  stepFrames(1);
  tindrakel::AlertLayer* question = alert();
  ASSERT_NE(question, nullptr);
  // The layer passed in is the same as before; only the question on it moves the answer from the
  // bottom button to Cancel.
  EXPECT_EQ(primaryButtonOf(runningLayer()), question->getCancelBtn());
  EXPECT_TRUE(dialogShownOn(runningLayer()));
}

TEST_F(HostApiTest, TheKeysMoveAmongTheScreensShownButtonsOrADialogsOwn) {
  EXPECT_TRUE(buttonsOf(nullptr).empty());
  startSession(3);
  runScene(tindrakel::MainScene::createScene());
  EXPECT_TRUE(buttonsOf(runningLayer()).empty()) << "the buttons are off during the count-down";
  waitForPlay();
  const std::vector<engine::MenuItem*> screen = buttonsOf(runningLayer());
  // Searched for instead of compared by position, so other buttons and their order are left open.
  EXPECT_NE(std::find(screen.begin(), screen.end(), play()->getBottomBtn()), screen.end());
  for (const engine::MenuItem* button : screen) {
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(engine::isShownOnScreen(button));
  }
  // A question shown over the screen: only its two answers, not the buttons under it.
  play()->pauseMainScene();
  stepFrames(1);
  tindrakel::AlertLayer* question = alert();
  ASSERT_NE(question, nullptr);
  const std::vector<engine::MenuItem*> answers = buttonsOf(runningLayer());
  // Exactly two, and the searches below find Cancel and OK among them, so no button of the screen
  // underneath can be in the list.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_NE(std::find(answers.begin(), answers.end(), question->getCancelBtn()), answers.end());
  EXPECT_NE(std::find(answers.begin(), answers.end(), question->getOkBtn()), answers.end());
}

}  // namespace
