// Pictures and fingers for the button, scroll view and text box tests.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/event/touch.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"

namespace ui_test {

// A one-colour picture of that size in design units.
inline engine::Sprite* plainSprite(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
  engine::Texture* texture = engine::Texture::createFromPixels(rgba.data(), width, height);
  return engine::Sprite::createWithSpriteFrame(engine::SpriteFrame::create(
      texture, engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height))));
}

// One finger that stays down between calls, for presses, holds and drags.
class Finger {
 public:
  explicit Finger(int id) { touch_.id = id; }
  void down(engine::Vec2 point) {
    touch_.location = touch_.previousLocation = touch_.startLocation = point;
    dispatcher().dispatchTouchBegan(touch_);
  }
  void moveTo(engine::Vec2 point) {
    touch_.previousLocation = touch_.location;
    touch_.location = point;
    dispatcher().dispatchTouchMoved(touch_);
  }
  void up() { dispatcher().dispatchTouchEnded(touch_); }

 private:
  static engine::EventDispatcher& dispatcher() { return engine::Director::shared().getEventDispatcher(); }
  engine::Touch touch_;
};

}  // namespace ui_test
