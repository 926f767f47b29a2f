// A button holder: takes touches for its items (the top-most enabled,
// visible item under the finger), swallowing the touches it claims. A touch
// on no item is not claimed, so it reaches the listeners below.
#pragma once
#include <initializer_list>

#include "engine/core/ref_ptr.h"
#include "engine/event/event_listener.h"
#include "engine/scene/layer.h"
#include "engine/ui/menu_item.h"

namespace engine {

class Menu : public Layer {
 public:
  // Anchored bottom-left at (0, 0) of its parent, the window's size.
  static Menu* create();
  static Menu* create(std::initializer_list<MenuItem*> items);
  bool init() override;
  const char* typeName() const override { return "Menu"; }
  void addItem(MenuItem* item) { addChild(item); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  void onEnter() override;
  void onExit() override;

 public:
  // Public for createNode; make one with a create function.
  Menu() = default;

 private:
  // The top-most enabled, visible item under the touch, or null.
  MenuItem* itemForTouch(const Touch& touch) const;
  bool onTouchBegan(const Touch& touch);
  void onTouchMoved(const Touch& touch);
  void onTouchEnded(const Touch& touch);
  void onTouchCancelled(const Touch& touch);
  // Drops the pressed look and the touch being followed.
  void stopTracking();

  RefPtr<TouchListener> listener_;
  RefPtr<MenuItem> selectedItem_;
  bool enabled_ = true;
  bool tracking_ = false;
  int touchId_ = 0;
};

}  // namespace engine
