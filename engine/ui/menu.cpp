/*
 * Turns touches into button presses, following one finger at a time. A touch that begins on an
 * item is claimed and its id kept; moves shift the pressed look to whatever item is under the
 * finger, and lifting activates the item only if the finger is still on it. itemForTouch answers
 * the hit test for each of these steps, and stopTracking is the common way back to the idle state.
 */
#include "engine/ui/menu.h"

#include <cmath>

#include "engine/core/create.h"
#include "engine/scene/director.h"
#include "engine/ui/text_field.h"
#include "engine/ui/touch_rules.h"

namespace engine {

Menu* Menu::create() { return engine::create<Menu>(&Menu::init); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
  Menu* menu = create();
  if (menu)
    for (MenuItem* item : items) menu->addItem(item);
  return menu;
}

bool Menu::init() {
  if (!Layer::init()) return false;
  setAnchorPoint(Vec2(0, 0));
  setPosition(Vec2(0, 0));
  return true;
}

void Menu::onEnter() {
  Layer::onEnter();
  listener_ = listenToTouches(
      this, [this](const Touch& touch) { return onTouchBegan(touch); },
      [this](const Touch& touch) { onTouchMoved(touch); },
      [this](const Touch& touch) { onTouchEnded(touch); },
      [this](const Touch& touch) { onTouchCancelled(touch); });
}

void Menu::onExit() {
  if (listener_) Director::shared().getEventDispatcher().removeEventListener(listener_);
  listener_ = nullptr;
  // Leaving in the middle of a press would otherwise keep the item looking pressed and make
  // onTouchBegan refuse new touches, since tracking_ would stay set.
  stopTracking();
  Layer::onExit();
}

MenuItem* Menu::itemForTouch(const Touch& touch) const {
  // Checked on each hit test, so disabling the menu during a press also stops the release from
  // activating anything.
  if (!enabled_) return nullptr;
  const Vec2 local = convertToNodeSpace(touch.location);
  const auto& children = getChildrenInDrawOrder();
  // Reverse draw order, so the item drawn last, on top, is tested first. This pass compares in the
  // menu's own space, the second one in world space.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item && item->isEnabled() && item->rect().containsPoint(local) &&
        canTakeTouchAt(item, touch.location))
      return item;
  }
  // Beside every picture: the item whose finger-sized target holds the
  // point, the nearest middle first.
  MenuItem* nearest = nullptr;
  float nearestDistance = 0;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (!item || !item->isEnabled()) continue;
    const Rect target = touchTargetInWorld(this, item->rect());
    if (!target.containsPoint(touch.location) || !canTakeTouchAt(item, touch.location)) continue;
    const float distance = std::hypot(touch.location.x - target.midX(), touch.location.y - target.midY());
    // The strict comparison leaves an equal distance to the item found first, the one drawn later.
    if (!nearest || distance < nearestDistance) {
      nearest = item;
      nearestDistance = distance;
    }
  }
  return nearest;
}

bool Menu::onTouchBegan(const Touch& touch) {
  // The hit test comes before the focus change, so a touch beside the items leaves a text box in
  // editing.
  if (tracking_ || !enabled_ || !canTakeTouchAt(this, touch.location) || !itemForTouch(touch)) return false;
  // A button takes the focus from a text box being edited, so the box's
  // owner has the final text (and its return notification) before the
  // button acts. The owner's call-back may change this menu: look again.
  RefPtr<Menu> keepAlive(this);
  if (TextField* field = TextField::focused()) field->endEditing();
  MenuItem* item = isRunning() ? itemForTouch(touch) : nullptr;
  if (!item) return false;
  tracking_ = true;
  touchId_ = touch.id;
  selectedItem_ = item;
  item->selected();
  return true;
}

void Menu::onTouchMoved(const Touch& touch) {
  if (!tracking_ || touch.id != touchId_) return;
  MenuItem* item = itemForTouch(touch);
  // A null item still counts as tracking: the finger can slide off, then back on or onto another
  // item, and press that one.
  if (item == selectedItem_) return;
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_ = item;
  if (item) item->selected();
}

void Menu::onTouchEnded(const Touch& touch) {
  if (!tracking_ || touch.id != touchId_) return;
  RefPtr<Menu> keepAlive(this);
  RefPtr<MenuItem> item = selectedItem_;
  // Tested before stopTracking, which clears selectedItem_; the local reference keeps the item
  // alive until its call-back is done.
  const bool stillUnderFinger = item && itemForTouch(touch) == item.get();
  stopTracking();
  if (stillUnderFinger) item->activate();
}

void Menu::onTouchCancelled(const Touch& touch) {
  if (tracking_ && touch.id == touchId_) stopTracking();
}

void Menu::stopTracking() {
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_ = nullptr;
  tracking_ = false;
}

}  // namespace engine
