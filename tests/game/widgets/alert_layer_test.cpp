/*
 * Tests the modal dialog with one or two buttons: its layout at two screen ratios, its callbacks,
 * its touch handling and its removal. The tests start the manager, show a running scene with an
 * empty layer, create a dialog and add it to that layer, then tap real buttons through the game
 * fixture. Button callbacks record what was pressed and by which sender, and the tests compare
 * that list with their taps. The manager must be running before a dialog is created, because a
 * dialog cannot be made without it.
 */
#include "game/widgets/alert_layer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/label.h"
#include "engine/ui/menu.h"
#include "game/app/tindrakel_manager.h"
#include "tests/support/game/game_fixture.h"

namespace {

using tindrakel::AlertLayer;

class AlertLayerTest : public testing_support::GameFixture {
 protected:
  // A running scene whose layer the dialog is shown on.
  engine::Layer* showScene(engine::Size frame = {720, 1280}) {
    // Comes before any dialog is made, since the creation calls are handed the manager's instance.
    startManager(frame);
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    // The scene has to be running before its nodes can receive the taps that the tests send.
    runScene(scene);
    return layer;
  }

  // The dialog is returned without a parent; the caller adds it to a layer. Both callbacks capture
  // the fixture and add to the same list, so the list also shows the order of the presses.
  AlertLayer* twoButtons(const std::string& text = "Do you want to end\nthis application?") {
    return AlertLayer::createAlertWith2Buttons(
        "Confirm", text,
        [this](engine::Ref* sender) {
          pressed.push_back({"cancel", sender});
        },
        [this](engine::Ref* sender) {
          pressed.push_back({"ok", sender});
        },
        tindrakel::TindrakelManager::getInstance());
  }

  // Gives null both when the panel has no child of that name and when the child is not a label, so
  // callers assert on it before reading the layout.
  static engine::Label* label(AlertLayer* alert, const char* name) {
    return dynamic_cast<engine::Label*>(alert->getAlertBaseSprt()->getChildByName(name));
  }

  struct Press {
    std::string button;
    engine::Ref* sender;
  };
  std::vector<Press> pressed;
};

TEST_F(AlertLayerTest, OneButtonDialogHasOnlyACentredOk) {
  engine::Layer* layer = showScene();
  AlertLayer* alert = AlertLayer::createAlertWithButton(
      "Notice", "Saved.",
      [this](engine::Ref* sender) {
        pressed.push_back({"ok", sender});
      },
      tindrakel::TindrakelManager::getInstance());
  ASSERT_NE(alert, nullptr);
  layer->addChild(alert, 0, "alert");
  EXPECT_EQ(alert->getCancelBtn(), nullptr);
  engine::Node* menu = alert->getAlertBaseSprt()->getChildByName("alertMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->getChildrenCount(), 1u);

  const float panelWidth = alert->getAlertBaseSprt()->getContentSize().width;
  engine::MenuItemSprite* ok = alert->getOkBtn();
  // The button's position is its left edge, so half of the spare panel width centres it.
  EXPECT_FLOAT_EQ(ok->getPositionX(), (panelWidth - ok->getContentSize().width) / 2);
  EXPECT_FLOAT_EQ(ok->getPositionY(), 20);

  alert->setEnableButtons(false);
  EXPECT_FALSE(ok->isEnabled());
  // Tapped while disabled: the press must get lost, not wait until the button is enabled again.
  // The single entry checked below comes from the second tap.
  tap(ok);
  EXPECT_TRUE(pressed.empty());
  alert->setEnableButtons(true);
  tap(ok);
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0].sender, ok);
}

// At ratio 2 every base distance doubles; pictures come from res2x already doubled.
TEST_F(AlertLayerTest, LayoutFollowsTheRatio) {
  engine::Layer* layer = showScene({1080, 1920});
  AlertLayer* alert = twoButtons();
  ASSERT_NE(alert, nullptr);
  layer->addChild(alert);
  const engine::Size window = engine::Director::shared().getWinSize();
  EXPECT_EQ(alert->getContentSize(), window);
  // The dimming is black at 60 percent opacity: 0.6 × 255 = 153.
  EXPECT_EQ(alert->getColor(), (engine::Color4B{0, 0, 0, 153}));

  engine::Sprite* panel = alert->getAlertBaseSprt();
  const engine::Size size = panel->getContentSize();
  EXPECT_FLOAT_EQ(panel->getPositionX(), (window.width - size.width) / 2);
  EXPECT_FLOAT_EQ(panel->getPositionY(), (window.height - size.height) / 2);

  engine::Label* title = label(alert, "alertTitleLabel");
  engine::Label* text = label(alert, "alertTextLabel");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(text, nullptr);
  // The base box is 470 by 60 and the text box 470 by 160; the ratio of 2 makes them 940 by 120
  // and 940 by 320.
  EXPECT_EQ(title->getDimensions(), engine::Size(940, 120));
  EXPECT_EQ(text->getDimensions(), engine::Size(940, 320));
  EXPECT_FLOAT_EQ(title->getFontSize(), 92);
  EXPECT_FLOAT_EQ(text->getFontSize(), 60);
  EXPECT_EQ(title->getTextColor(), (engine::Color4B{48, 75, 82, 255}));
  EXPECT_GT(title->getThickening(), 0);  // set heavy, as a heading
  EXPECT_EQ(text->getThickening(), 0);
  EXPECT_FLOAT_EQ(title->getPositionX(), (size.width - 940) / 2);
  // Positions are bottom edges here, so adding the box height of 120 gives the top of the title.
  EXPECT_FLOAT_EQ(title->getPositionY() + 120, size.height);                // top on the panel's top
  EXPECT_FLOAT_EQ(text->getPositionY() + 320 + 80, title->getPositionY());  // 40 below the title box
  EXPECT_EQ(title->getHorizontalAlignment(), engine::TextHAlignment::Center);
  EXPECT_EQ(text->getVerticalAlignment(), engine::TextVAlignment::Center);

  engine::MenuItemSprite* cancel = alert->getCancelBtn();
  engine::MenuItemSprite* ok = alert->getOkBtn();
  EXPECT_EQ(cancel->getPosition(), engine::Vec2(40, 40));
  // The right-hand button is placed by its right edge, so the margin stays at 40, twice the base
  // 20, whatever the width of the picture.
  EXPECT_FLOAT_EQ(ok->getPositionX() + ok->getContentSize().width, size.width - 40);
  EXPECT_FLOAT_EQ(ok->getPositionY(), 40);
}

TEST_F(AlertLayerTest, EachButtonCallsItsOwnCallBack) {
  engine::Layer* layer = showScene();
  AlertLayer* alert = twoButtons();
  layer->addChild(alert);
  tap(alert->getCancelBtn());
  tap(alert->getOkBtn());
  ASSERT_EQ(pressed.size(), 2u);
  EXPECT_EQ(pressed[0].button, "cancel");
  EXPECT_EQ(pressed[0].sender, alert->getCancelBtn());
  EXPECT_EQ(pressed[1].button, "ok");
  alert->setEnableButtons(false);
  EXPECT_FALSE(alert->getCancelBtn()->isEnabled());
  EXPECT_FALSE(alert->getOkBtn()->isEnabled());
}

TEST_F(AlertLayerTest, LongTextWrapsWithinTheBox) {
  engine::Layer* layer = showScene();
  // Both dialogs use the same font and ratio, so the height of the one-line text can serve as the
  // unit for the wrapped one.
  AlertLayer* shortAlert = twoButtons("Saved.");
  AlertLayer* longAlert = twoButtons(
      "The latest version of this application exists. Would you like to upgrade this application now?");
  layer->addChild(shortAlert);
  layer->addChild(longAlert);
  const engine::Size oneLine = label(shortAlert, "alertTextLabel")->getTextSize();
  const engine::Size wrapped = label(longAlert, "alertTextLabel")->getTextSize();
  // A height of zero would let the comparison below pass without any text having been laid out.
  ASSERT_GT(oneLine.height, 0);
  EXPECT_LE(wrapped.width, 470);
  EXPECT_GE(wrapped.height, 2.5f * oneLine.height);  // three lines or more
}

TEST_F(AlertLayerTest, TouchesBesideThePanelReachTheSceneBelow) {
  engine::Layer* layer = showScene();
  AlertLayer* alert = twoButtons();  // loads the sheet the button below is made from
  int below = 0;
  auto* button = engine::MenuItemSprite::createWithFrames(
      "alert_okbtn.png", "alert_okbtn_hi.png", "alert_okbtn_off.png", [&](engine::Ref*) { ++below; });
  ASSERT_NE(button, nullptr);
  button->setAnchorPoint({0, 0});
  button->setPosition(10, 10);  // under the dimming, outside the panel
  layer->addChild(engine::Menu::create({button}));
  // Added after the menu, so the dialog lies above the button in drawing order. The tap gets
  // through only if the dialog leaves touches outside its panel alone.
  layer->addChild(alert);
  tap(button);
  EXPECT_EQ(below, 1);
}

TEST_F(AlertLayerTest, RemovalEmptiesAndDetachesTheDialog) {
  engine::Layer* layer = showScene();
  AlertLayer* alert = twoButtons();
  layer->addChild(alert, 0, "alert");
  // Removal takes the dialog from its parent, which may hold the last reference. This one keeps
  // the object alive for the checks that follow.
  engine::RefPtr<AlertLayer> held(alert);
  alert->removeAlertLayer();
  EXPECT_EQ(layer->getChildByName("alert"), nullptr);
  EXPECT_EQ(alert->getParent(), nullptr);
  EXPECT_EQ(alert->getChildrenCount(), 0u);
  EXPECT_FALSE(alert->isVisible());
}

TEST_F(AlertLayerTest, RemovalFromItsOwnButtonIsSafe) {
  engine::Layer* layer = showScene();
  AlertLayer* alert = AlertLayer::createAlertWithButton(
      "Notice", "Bye.",
      [layer](engine::Ref*) { static_cast<AlertLayer*>(layer->getChildByName("alert"))->removeAlertLayer(); },
      tindrakel::TindrakelManager::getInstance());
  layer->addChild(alert, 0, "alert");
  tap(alert->getOkBtn());
  // Runs the engine on after the removal, so that trouble left behind by the vanished button has a
  // chance to show.
  stepFrames(2);
  EXPECT_EQ(layer->getChildByName("alert"), nullptr);
}

TEST_F(AlertLayerTest, WithoutAManagerThereIsNoDialog) {
  showScene();
  // The manager is running here, so it is the null argument alone that prevents the dialog.
  EXPECT_EQ(AlertLayer::createAlertWithButton("a", "b", nullptr, nullptr), nullptr);
  EXPECT_EQ(AlertLayer::createAlertWith2Buttons("a", "b", nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
