// The ring goes round what a button's picture shows: a sheet that trimmed
// the transparent room under a picture keeps the button's size for the
// layout, and the ring leaves that room out.
#include "desktop/focus_ring.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/scene.h"
#include "engine/ui/menu_item.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_test_support.h"

namespace {

using engine::Rect;

class FocusRingBoxTest : public testing_support::EngineFixture {};

// A 100 x 60 picture whose bottom `cut` rows the sheet did not store.
engine::Sprite* trimmedPicture(int cut) {
  std::vector<uint8_t> rgba(100 * 60 * 4, 255);
  engine::Texture* texture = engine::Texture::createFromPixels(rgba.data(), 100, 60);
  const float stored = 60.0f - static_cast<float>(cut);
  return engine::Sprite::createWithSpriteFrame(engine::SpriteFrame::create(
      texture, Rect(0, 0, 100, stored), false, {0, static_cast<float>(cut) / 2}, {100, 60}));
}

TEST_F(FocusRingBoxTest, TheRingLeavesOutTheRoomASheetTrimmedUnderTheButton) {
  struct Case {
    engine::Sprite* normal;
    Rect box;
    const char* what;
  };
  const Case cases[] = {
      {ui_test::plainSprite(100, 60), {50, 100, 100, 60}, "a picture as drawn: its whole box"},
      {trimmedPicture(0), {50, 100, 100, 60}, "a sheet frame with nothing trimmed"},
      {trimmedPicture(20), {50, 120, 100, 40}, "20 rows trimmed under it: the box starts above them"},
  };
  for (const Case& c : cases) {
    auto* item = engine::MenuItemSprite::create(c.normal, nullptr, nullptr, [](engine::Ref*) {});
    item->setAnchorPoint({0, 0});
    item->setPosition({50, 100});
    auto* scene = engine::Scene::create();
    scene->addChild(item);
    EXPECT_EQ(item->getContentSize(), engine::Size(100, 60)) << "the layout keeps the full size: " << c.what;
    EXPECT_EQ(desktop::worldBoxOf(*item), c.box) << c.what;
  }
}

}  // namespace
