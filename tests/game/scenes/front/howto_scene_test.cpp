#include "game/scenes/front/howto_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/scroll_view.h"
#include "game/app/tindrakel_manager.h"
#include "tests/support/game/game_fixture.h"

namespace {

using tindrakel::HowtoScene;

class HowtoSceneTest : public testing_support::GameFixture {
 protected:
  HowtoScene* showHowto(engine::Size frame = {720, 1280}) {
    startManager(frame);
    runScene(HowtoScene::createScene());
    return runningLayerAs<HowtoScene>();
  }
  engine::ScrollView* scroll() const { return dynamic_cast<engine::ScrollView*>(node("howtoScroll")); }
  std::string sceneAfterSlide() {
    step(0.6);
    return runningLayer() ? runningLayer()->getName() : "(none)";
  }
};

TEST_F(HowtoSceneTest, ThePictureStartsWithItsTopAtTheTopOfTheViewport) {
  ASSERT_NE(showHowto(), nullptr);
  ASSERT_NE(scroll(), nullptr);
  const engine::Node* rules = scroll()->getContainer();
  ASSERT_NE(rules, nullptr);
  ASSERT_GT(rules->getContentSize().height, scroll()->getViewSize().height);  // there is something to scroll
  const float pictureTop = rules->convertToWorldSpace({0, rules->getContentSize().height}).y;
  const float viewTop = scroll()->convertToWorldSpace({0, scroll()->getViewSize().height}).y;
  EXPECT_FLOAT_EQ(pictureTop, viewTop);
}

struct LayoutCase {
  const char* name;
  engine::Size frame;
  float buttonY;     // base units
  float headerDrop;  // base units
};

class HowtoLayoutTest : public HowtoSceneTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(HowtoLayoutTest, ButtonsHeaderAndViewportFollowTheScreen) {
  const LayoutCase& c = GetParam();
  HowtoScene* scene = showHowto(c.frame);
  ASSERT_NE(scene, nullptr);
  const float r = tindrakel::TindrakelManager::getInstance()->getRatio();
  const engine::Size win = engine::Director::shared().getWinSize();
  const engine::Node* back = scene->getBackBtn();
  const engine::Node* start = scene->getStartBtn();
  const engine::Node* footer = node("footerSprt");
  const engine::Node* header = node("headerSprt");
  const engine::Node* title = node("howtoTitleSprt");
  ASSERT_TRUE(back && start && footer && header && title && scroll());

  EXPECT_FLOAT_EQ(back->getPositionY(), c.buttonY * r);
  EXPECT_FLOAT_EQ(start->getPositionY(), c.buttonY * r);
  // Side by side, 20 apart, around the window's middle.
  EXPECT_FLOAT_EQ(back->getPositionX() + back->getContentSize().width, win.width / 2 - 10 * r);
  EXPECT_FLOAT_EQ(start->getPositionX(), win.width / 2 + 10 * r);
  EXPECT_FLOAT_EQ(footer->getPositionY(), back->getPositionY() + back->getContentSize().height);
  EXPECT_FLOAT_EQ(header->getPositionY(), win.height - c.headerDrop * r - header->getContentSize().height);
  EXPECT_FLOAT_EQ(title->getPositionY() + title->getContentSize().height, header->getPositionY());

  const float footerTop = footer->getPositionY() + footer->getContentSize().height;
  EXPECT_FLOAT_EQ(scroll()->getPositionY(), footerTop + 10 * r);
  EXPECT_FLOAT_EQ(scroll()->getViewSize().width, 600 * r);
  EXPECT_FLOAT_EQ(scroll()->getViewSize().height, title->getPositionY() - footerTop - 10 * r);
  EXPECT_FLOAT_EQ(scroll()->getPositionX(), (win.width - 600 * r) / 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, HowtoLayoutTest,
                         testing::Values(LayoutCase{"Long", {720, 1280}, 110, 0},
                                         LayoutCase{"ExtraLong", {1080, 2340}, 170, 40},
                                         LayoutCase{"Short", {1536, 2048}, 110, 0}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST_F(HowtoSceneTest, BackKeyLeavesForTheTitleEvenDuringAFling) {
  ASSERT_NE(showHowto(), nullptr);
  const engine::Vec2 centre =
      scroll()->convertToWorldSpace({scroll()->getViewSize().width / 2, scroll()->getViewSize().height / 2});
  drag({centre.x, centre.y - 150}, {centre.x, centre.y + 150}, 0.1);
  step(0.1);
  ASSERT_TRUE(scroll()->isMoving());

  pressBack();
  EXPECT_FALSE(scroll()->isMoving());  // stopped at once
  EXPECT_EQ(playedSounds(), std::vector<std::string>{"button41"});
  EXPECT_EQ(sceneAfterSlide(), "titleScene");
}

TEST_F(HowtoSceneTest, StartLeadsToTheTeamSetUp) {
  HowtoScene* scene = showHowto();
  ASSERT_NE(scene, nullptr);
  tap(scene->getStartBtn());
  tap(scene->getStartBtn());  // a second tap during the slide changes nothing
  EXPECT_EQ(sceneAfterSlide(), "howmanyScene");
}

}  // namespace
