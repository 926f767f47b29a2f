// Touches, keys and typing as the game receives them. The window's mouse
// and keyboard and the automation's commands both come through here, so a
// script takes the same path as a player's fingers.
#pragma once
#include <string_view>

#include "engine/event/key_code.h"
#include "engine/event/touch.h"

namespace host {

class HostInput {
 public:
  // One finger at a time, at points in window design units.
  void touchBegan(engine::Vec2 point);
  void touchMoved(engine::Vec2 point);
  void touchEnded(engine::Vec2 point);
  // The window lost the mouse mid-touch.
  void touchCancelled();
  bool isTouching() const { return touching_; }

  // The focused text field ends its editing on the return key's release.
  void keyPressed(engine::KeyCode code);
  void keyReleased(engine::KeyCode code);

  // A mouse wheel turned over a point (design units): the top-most list
  // (scroll view) shown there scrolls by `delta`. False when no list is
  // there or it cannot move.
  bool scrollAt(engine::Vec2 point, engine::Vec2 delta);

  // Into the focused text field; false when no field is focused.
  bool typeText(std::string_view utf8);
  bool deleteBackward();

 private:
  engine::Touch touch_;
  bool touching_ = false;
  int nextTouchId_ = 1;
};

}  // namespace host
