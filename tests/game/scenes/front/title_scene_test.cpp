/*
 * Runs the title screen on several screen shapes and checks where its nodes sit, where its buttons
 * lead and what the back key does. A test goes through showTitle, which starts the manager for a
 * frame, runs the scene and hands back the layer whose buttons are then tapped. Results are read
 * from three places: the node tree and director, the played sounds, and the device object that
 * records opened pages and end requests. Two parameterised suites repeat one body, over screens
 * for the layout and over buttons for the navigation.
 */
#include "game/scenes/front/title_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/label.h"
#include "engine/scene/transition.h"
#include "game/app/tindrakel_manager.h"
#include "tests/support/game/game_fixture.h"

namespace {

using tindrakel::TitleScene;

class TitleSceneTest : public testing_support::GameFixture {
 protected:
  // The manager starts before the scene is created, because positions on the title depend on the
  // ratio it works out for the frame. The returned pointer can be null if another layer is
  // running, hence the asserts in callers that read the scene at once.
  TitleScene* showTitle(engine::Size frame = {720, 1280}) {
    startManager(frame);
    runScene(TitleScene::createScene());
    return runningLayerAs<TitleScene>();
  }
  std::vector<engine::MenuItemSprite*> buttons(TitleScene* title) const {
    return {title->getHowtoBtn(), title->getSettingsBtn(), title->getResultsBtn(), title->getMoreappBtn(),
            title->getPlayBtn()};
  }
  // A missing button gives false whichever state is asked for, and so does a mixture of states.
  // Both allEnabled(title, true) and allEnabled(title, false) therefore prove that the five
  // buttons exist and agree.
  bool allEnabled(TitleScene* title, bool enabled) const {
    for (engine::MenuItemSprite* button : buttons(title)) {
      if (!button || button->isEnabled() != enabled) return false;
    }
    return true;
  }
};

TEST_F(TitleSceneTest, ShowsTheVersionUnderTheHeaderAtTheRightEdge) {
  TitleScene* title = showTitle({1080, 1920});
  ASSERT_NE(title, nullptr);
  auto* version = dynamic_cast<engine::Label*>(node("versionLabel"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->getString(), "Ver.1.5");
  // Size, box and offsets are plain window units for this one frame, not base units times the
  // ratio, so they hold for 1080 by 1920 alone.
  EXPECT_FLOAT_EQ(version->getFontSize(), 56);
  EXPECT_EQ(version->getDimensions(), engine::Size(280, 80));
  EXPECT_EQ(version->getTextColor(), (engine::Color4B{48, 75, 82, 255}));
  const engine::Size window = engine::Director::shared().getWinSize();
  EXPECT_FLOAT_EQ(version->getPositionX(), window.width - 280);
  EXPECT_FLOAT_EQ(version->getPositionY(), node("headerSprt")->getPositionY() - 80);
}

// One screen shape with the offsets expected on it. The test multiplies both offsets by the
// manager's ratio before comparing, so a case can be written without knowing its scale.
struct TitleLayoutCase {
  const char* name;
  engine::Size frame;
  float footerY;     // base units
  float headerDrop;  // base units
};

class TitleLayoutTest : public TitleSceneTest, public ::testing::WithParamInterface<TitleLayoutCase> {};

TEST_P(TitleLayoutTest, FooterHeaderAndButtonRowFollowTheScreen) {
  const TitleLayoutCase& c = GetParam();
  TitleScene* title = showTitle(c.frame);
  ASSERT_NE(title, nullptr);
  const float r = tindrakel::TindrakelManager::getInstance()->getRatio();
  const engine::Size window = engine::Director::shared().getWinSize();
  engine::Node* footer = node("footerSprt");
  engine::Node* header = node("headerSprt");
  ASSERT_TRUE(footer && header);
  EXPECT_FLOAT_EQ(footer->getPositionY(), c.footerY * r);
  // A node's y is its lower edge here, so adding the height gives the header's top, which hangs
  // headerDrop below the window's top.
  EXPECT_FLOAT_EQ(header->getPositionY() + header->getContentSize().height, window.height - c.headerDrop * r);

  const float rowY = footer->getPositionY() + footer->getContentSize().height + 20 * r;
  engine::MenuItemSprite* howto = title->getHowtoBtn();
  EXPECT_EQ(howto->getPosition(), engine::Vec2(20 * r, rowY));
  // Each button is measured from the actual place and width of its left neighbour, so the gaps of
  // 10 base units hold whatever the image sizes are.
  EXPECT_FLOAT_EQ(title->getSettingsBtn()->getPositionX(),
                  howto->getPositionX() + howto->getContentSize().width + 10 * r);
  EXPECT_FLOAT_EQ(
      title->getResultsBtn()->getPositionX(),
      title->getSettingsBtn()->getPositionX() + title->getSettingsBtn()->getContentSize().width + 10 * r);
  // This button is placed from the other side: its right edge stays 20 base units from the
  // window's right edge.
  EXPECT_FLOAT_EQ(title->getMoreappBtn()->getPositionX() + title->getMoreappBtn()->getContentSize().width,
                  window.width - 20 * r);
  for (engine::MenuItemSprite* button : buttons(title)) {
    // The play button is skipped because it lives inside containerLayer and does not belong to the
    // row.
    if (button != title->getPlayBtn()) {
      EXPECT_FLOAT_EQ(button->getPositionY(), rowY);
    }
  }

  // The title and play button sit centred between the row and the header.
  engine::Node* container = node("containerLayer");
  ASSERT_NE(container, nullptr);
  // The container counts as 460 base units tall. The gap from the row's top to its lower edge must
  // equal the gap from its upper edge to the header; the small tolerance absorbs float rounding in
  // the sums.
  const float below = container->getPositionY() - (rowY + howto->getContentSize().height);
  const float above = header->getPositionY() - (container->getPositionY() + 460 * r);
  EXPECT_NEAR(below, above, 0.01f);
  EXPECT_NE(node("containerLayer/titleSprt"), nullptr);
  EXPECT_EQ(node("containerLayer/playMenu/#0"), title->getPlayBtn());
}

// The last argument turns the case name into the test's suffix. GoogleTest needs such names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, TitleLayoutTest,
                         ::testing::Values(TitleLayoutCase{"Long", {720, 1280}, 100, 0},
                                           TitleLayoutCase{"ExtraLong", {1080, 2340}, 160, 40},
                                           TitleLayoutCase{"Short", {1536, 2048}, 100, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TargetCase {
  const char* button;
  // A getter rather than a button, because the cases are built before any scene exists; the test
  // calls it once the title is running.
  std::function<engine::MenuItemSprite*(TitleScene*)> get;
  const char* layer;
};

// GoogleTest finds this by argument lookup and prints the button's name in messages, since a
// std::function has no readable form.
void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.button; }

class TitleTargetTest : public TitleSceneTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TitleTargetTest, LeadsToItsScreenSlidingInFromTheTop) {
  const TargetCase& c = GetParam();
  TitleScene* title = showTitle();
  ASSERT_NE(title, nullptr);
  engine::MenuItemSprite* button = c.get(title);
  tap(button);
  tap(button);  // a second tap before the slide does nothing
  EXPECT_EQ(playedSounds(), std::vector<std::string>{"button41"});
  EXPECT_TRUE(allEnabled(title, false));
  // One frame is enough for the slide to become the running scene; the 0.6 seconds below let it
  // finish, so that the target layer is the one found.
  stepFrames(1);
  EXPECT_NE(dynamic_cast<engine::TransitionSlideInT*>(engine::Director::shared().getRunningScene()), nullptr);
  step(0.6);
  ASSERT_NE(runningLayer(), nullptr);
  EXPECT_EQ(runningLayer()->getName(), c.layer);
}

// The more-apps button is absent because it opens a web page and leaves the title running.
INSTANTIATE_TEST_SUITE_P(
    Buttons, TitleTargetTest,
    ::testing::Values(
        TargetCase{"play", [](TitleScene* t) { return t->getPlayBtn(); }, "howmanyScene"},
        TargetCase{"howto", [](TitleScene* t) { return t->getHowtoBtn(); }, "howtoScene"},
        TargetCase{"settings", [](TitleScene* t) { return t->getSettingsBtn(); }, "settingScene"},
        TargetCase{"results", [](TitleScene* t) { return t->getResultsBtn(); }, "rankingScene"}),
    [](const auto& info) { return std::string(info.param.button); });

TEST_F(TitleSceneTest, MoreAppsOpensTheProductPageAndStays) {
  TitleScene* title = showTitle();
  tap(title->getMoreappBtn());
  ASSERT_EQ(device.openedUrls.size(), 1u);
  const std::string& url = device.openedUrls[0];
  // Searching backwards from position 0 can match at the very start alone, which makes this a
  // prefix test.
  EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
  EXPECT_EQ(url.substr(url.size() - std::string("/product.html").size()), "/product.html");
  // Unlike the buttons that change scene, this one must not lock the row, as the player comes back
  // to the same title.
  EXPECT_TRUE(allEnabled(title, true));
  step(0.6);
  EXPECT_EQ(runningLayerAs<TitleScene>(), title);

  // Back from the browser: everything still works, the back key too.
  tap(title->getMoreappBtn());
  EXPECT_EQ(device.openedUrls.size(), 2u);
  pressBack();
  EXPECT_EQ(device.endRequests, 1);
}

TEST_F(TitleSceneTest, BackKeyEndsTheAppAtOnce) {
  TitleScene* title = showTitle();
  pressBack();
  EXPECT_EQ(device.endRequests, 1);
  EXPECT_EQ(playedSounds(), std::vector<std::string>{"button41"});
  EXPECT_TRUE(allEnabled(title, false));
  EXPECT_EQ(node("alert"), nullptr);  // no confirmation
}

TEST_F(TitleSceneTest, OtherKeysDoNothing) {
  TitleScene* title = showTitle();
  // Sent straight to the dispatcher, because pressBack covers the back key alone.
  engine::Director::shared().getEventDispatcher().dispatchKeyReleased(engine::KeyCode::Enter);
  EXPECT_EQ(device.endRequests, 0);
  EXPECT_TRUE(allEnabled(title, true));
}

}  // namespace
