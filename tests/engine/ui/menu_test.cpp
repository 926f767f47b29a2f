/*
 * Taps and drags fingers over menus in a running scene and checks which button answers and which
 * face it shows. The buttons write their names into one shared list when tapped, so comparing that
 * list shows who took a touch, in what order, and that nobody else did. A button's position is its
 * bottom-left corner, and what is added to the scene later lies on top. Tests that go through a
 * table start each case with a fresh scene, so nothing from the case before can take a tap.
 */
#include "engine/ui/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/ui_test_support.h"

using namespace engine;

namespace {

class MenuTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    freshScene();
  }
  // Resetting the director drops the old scene with its buttons, and clearing the list lets each
  // case compare it from empty. The scene pointer changes here, so one kept from before the call
  // is stale.
  void freshScene() {
    Director::shared().reset();
    scene = Scene::create();
    Director::shared().runWithScene(scene);
    taps.clear();
  }
  // A button whose three faces are plain pictures; a tap logs its name.
  MenuItemSprite* button(const std::string& name, Vec2 position, int width = 80, int height = 40) {
    // The name is copied into the call-back because the tap comes long after this function has
    // returned. The same call-back serves whichever face is shown.
    auto* item = MenuItemSprite::create(
        ui_test::plainSprite(width, height), ui_test::plainSprite(width, height),
        ui_test::plainSprite(width, height), [this, name](Ref*) { taps.push_back(name); });
    item->setPosition(position);
    return item;
  }
  Menu* menuWith(Node* parent, std::initializer_list<MenuItem*> items) {
    Menu* menu = Menu::create(items);
    parent->addChild(menu);
    return menu;
  }
  // Which faces are shown, e.g. "pressed".
  static std::string shownFaces(const MenuItemSprite* item) {
    // Names of visible faces are joined with a plus sign, so two at once would read
    // "normal+pressed". Comparing with a single name therefore also proves that the other faces
    // are hidden.
    std::string shown;
    const std::pair<const char*, const Sprite*> faces[] = {{"normal", item->getNormalImage()},
                                                           {"pressed", item->getSelectedImage()},
                                                           {"disabled", item->getDisabledImage()}};
    for (const auto& [name, face] : faces)
      if (face && face->isVisible()) shown += shown.empty() ? name : std::string("+") + name;
    return shown;
  }

  Scene* scene = nullptr;
  std::vector<std::string> taps;
};

TEST_F(MenuTest, TheTopMostButtonTakesTheTapAndSwallowsIt) {
  menuWith(scene, {button("lower menu", {100, 100})});
  menuWith(scene, {button("under", {100, 100}), button("over", {110, 100})});
  // This point lies on all three buttons, so a single name in the list shows that neither the
  // other item nor the lower menu heard the tap.
  tapAt({120, 110});
  EXPECT_EQ(taps, (std::vector<std::string>{"over"}));
  // Where only the earlier item of the upper menu lies, it takes the tap.
  tapAt({105, 110});
  EXPECT_EQ(taps, (std::vector<std::string>{"over", "under"}));
}

// The pictures are 40 high, so a 60-unit target stretches "a" to y 90 to 150 and "b" to 150 to
// 210. At y 148 the middles, 120 and 180, are 28 and 32 away and "a" wins; at 152 it is the other
// way round. The width of 80 is already above the minimum, so x plays no part.
TEST_F(MenuTest, WithAMinimumTouchTargetASmallButtonTakesATapBesideItsPictureTheNearestFirst) {
  struct Case {
    float minimum;  // design units
    Vec2 at;
    std::vector<std::string> taken;
  };
  // "a" shows over y 100..140 and "b" over 160..200, both x 100..180.
  const Case cases[] = {
      {0, {140, 95}, {}},                                // no minimum: only the pictures take taps
      {60, {140, 95}, {"a"}},                            // a 60-unit target reaches 10 below "a"
      {60, {140, 85}, {}},                               // and no further
      {60, {140, 148}, {"a"}},                           // between the two, the nearer middle
      {60, {140, 152}, {"b"}}, {60, {140, 120}, {"a"}},  // on a picture, as ever
  };
  // Fetched once and used across freshScene(), which relies on the director keeping its view when
  // it is reset.
  View& view = Director::shared().getView();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "minimum " << c.minimum << " at " << c.at.x << "," << c.at.y);
    freshScene();
    menuWith(scene, {button("a", {100, 100}), button("b", {100, 160})});
    // The setter takes a length scaled by the view, while the cases are written in design units,
    // hence the factor.
    view.setMinimumTouchTarget(c.minimum * view.getScale());
    tapAt(c.at);
    EXPECT_EQ(taps, c.taken);
  }
  // Back to no minimum, so that the last case's 60 does not stay behind in the view.
  view.setMinimumTouchTarget(0);
}

TEST_F(MenuTest, ATapThatNoButtonCanTakeFallsThroughToTheListenersBelow) {
  struct Case {
    const char* what;
    // Gets the holder, the menu and the item, so a case can switch off the button at any of these
    // levels.
    std::function<void(Node* holder, Menu* menu, MenuItem* item)> apply;
    Vec2 at;
  };
  const Case cases[] = {
      {"disabled button", [](Node*, Menu*, MenuItem* item) { item->setEnabled(false); }, {120, 110}},
      {"disabled menu", [](Node*, Menu* menu, MenuItem*) { menu->setEnabled(false); }, {120, 110}},
      {"hidden button", [](Node*, Menu*, MenuItem* item) { item->setVisible(false); }, {120, 110}},
      {"hidden ancestor", [](Node* holder, Menu*, MenuItem*) { holder->setVisible(false); }, {120, 110}},
      {"no button there", [](Node*, Menu*, MenuItem*) {}, {300, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshScene();
    // Large enough to lie under both tapped points, (120, 110) and (300, 300), so a touch the
    // upper menu declines is sure to be seen.
    menuWith(scene, {button("below", {0, 0}, 400, 400)});
    Node* holder = Node::create();
    scene->addChild(holder);
    MenuItemSprite* upper = button("upper", {100, 100});
    Menu* menu = menuWith(holder, {upper});
    c.apply(holder, menu, upper);
    tapAt(c.at);
    EXPECT_EQ(taps, (std::vector<std::string>{"below"}));
  }
}

TEST_F(MenuTest, AToggleSwitchesBeforeItCallsBackAndTakesTheShownStatesSize) {
  std::vector<int> seenIndices;
  // Declared ahead of its creation because the call-back captures it by reference and reads it
  // when tapped, by which time it has been assigned.
  MenuItemToggle* toggle = nullptr;
  toggle = MenuItemToggle::create({button("on", {}, 40, 40), button("off", {}, 60, 30)}, [&](Ref* sender) {
    // The sender is the toggle itself and not the sub-item that was showing.
    EXPECT_EQ(sender, toggle);
    seenIndices.push_back(toggle->getSelectedIndex());
  });
  toggle->setPosition(200, 200);
  menuWith(scene, {toggle});
  EXPECT_EQ(toggle->getContentSize(), Size(40, 40));

  // The point lies inside both states, 40 x 40 and 60 x 30 from (200, 200), so it can be tapped
  // again after the size has changed.
  tapAt({210, 210});
  EXPECT_EQ(seenIndices, (std::vector<int>{1}));
  EXPECT_EQ(toggle->getContentSize(), Size(60, 30));
  tapAt({210, 210});
  // With two states the second tap wraps round from 1 to 0.
  EXPECT_EQ(seenIndices, (std::vector<int>{1, 0}));

  // Setting the state from code shows it without calling back.
  toggle->setSelectedIndex(1);
  EXPECT_EQ(toggle->getSelectedItem(), toggle->getSubItems()[1].get());
  EXPECT_EQ(seenIndices, (std::vector<int>{1, 0}));

  toggle->setEnabled(false);
  tapAt({210, 210});
  EXPECT_EQ(toggle->getSelectedIndex(), 1);
  EXPECT_EQ(seenIndices, (std::vector<int>{1, 0}));
  // Disabling the toggle reaches the state it shows, which can then show its disabled face.
  EXPECT_FALSE(toggle->getSelectedItem()->isEnabled());
  // The sub-items' own call-backs never run: the toggle is the button.
  EXPECT_TRUE(taps.empty());
}

TEST_F(MenuTest, ThePressedFaceShowsWhileHeldAndTheDisabledFaceWhenDisabled) {
  MenuItemSprite* ok = button("ok", {100, 100});
  menuWith(scene, {ok});
  EXPECT_EQ(shownFaces(ok), "normal");
  ui_test::Finger finger(1000);
  finger.down({120, 110});
  EXPECT_EQ(shownFaces(ok), "pressed");
  // Touching down only presses the button; the call-back waits until the finger lifts.
  EXPECT_TRUE(taps.empty());
  finger.up();
  EXPECT_EQ(shownFaces(ok), "normal");
  EXPECT_EQ(taps, (std::vector<std::string>{"ok"}));
  ok->setEnabled(false);
  EXPECT_EQ(shownFaces(ok), "disabled");
}

TEST_F(MenuTest, MovingOffTheButtonCancelsTheTapAndMovingBackRestoresIt) {
  MenuItemSprite* ok = button("ok", {100, 100});
  menuWith(scene, {ok});
  ui_test::Finger first(1000);
  first.down({120, 110});
  first.moveTo({300, 300});
  // The face drops back while the finger is still down, before the tap is lost for good by lifting
  // it outside.
  EXPECT_EQ(shownFaces(ok), "normal");
  first.up();
  EXPECT_TRUE(taps.empty());

  ui_test::Finger second(1001);
  second.down({120, 110});
  second.moveTo({300, 300});
  // Another point than the one first touched: coming back anywhere on the button is enough.
  second.moveTo({150, 120});
  EXPECT_EQ(shownFaces(ok), "pressed");
  second.up();
  EXPECT_EQ(taps, (std::vector<std::string>{"ok"}));
}

TEST_F(MenuTest, AButtonFromSheetFramesShowsThemAndTakesTheNormalFramesSize) {
  // The names below are looked up in this sheet, so without it there would be no button to test
  // and the test stops here.
  ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile("tools_sprites.plist"));
  MenuItemSprite* exit =
      MenuItemSprite::createWithFrames("exitbtn.png", "exitbtn_hi.png", "exitbtn_off.png", nullptr);
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->getNormalImage()->getSpriteFrameName(), "exitbtn.png");
  EXPECT_EQ(exit->getSelectedImage()->getSpriteFrameName(), "exitbtn_hi.png");
  EXPECT_EQ(exit->getDisabledImage()->getSpriteFrameName(), "exitbtn_off.png");
  EXPECT_EQ(exit->getContentSize(), exit->getNormalImage()->getContentSize());

  // Without a disabled frame the normal face stands in.
  MenuItemSprite* plain = MenuItemSprite::createWithFrames("exitbtn.png", "exitbtn_hi.png", "", nullptr);
  ASSERT_NE(plain, nullptr);
  plain->setEnabled(false);
  EXPECT_EQ(shownFaces(plain), "normal");

  testing_support::LogCapture log;
  // An unknown normal frame yields no button at all, with a log line naming the frame, so callers
  // have to check the result.
  EXPECT_EQ(MenuItemSprite::createWithFrames("nosuch.png", "nosuch_hi.png", "nosuch_off.png", nullptr),
            nullptr);
  EXPECT_TRUE(log.contains("MenuItemSprite: cannot make a button from nosuch.png"));
  // An unknown frame leaves a finished button with the faces it had.
  exit->setFaces("nosuch.png", "", "");
  EXPECT_EQ(exit->getNormalImage()->getSpriteFrameName(), "exitbtn.png");
}

TEST_F(MenuTest, ACallBackMayRemoveItsOwnMenu) {
  menuWith(scene, {button("below", {0, 0}, 400, 400)});
  Menu* top = Menu::create();
  auto* closing = MenuItemSprite::create(ui_test::plainSprite(80, 40), nullptr, nullptr, [&](Ref*) {
    taps.push_back("close");
    // Takes away the last reference to the menu while one of its own items is still calling back,
    // so the menu code must keep both alive until the call returns. The frame stepped before the
    // taps matters: until then the autorelease pool would hold the menu and hide a mistake.
    top->removeFromParent();
  });
  closing->setPosition(100, 100);
  top->addItem(closing);
  scene->addChild(top);
  stepFrames(1);  // only the tree holds the menu now
  tapAt({120, 110});
  // The same point again now reaches the button underneath, which shows that the menu is out of
  // the way after its first tap.
  tapAt({120, 110});
  EXPECT_EQ(taps, (std::vector<std::string>{"close", "below"}));
}

}  // namespace
