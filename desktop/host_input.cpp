/*
 * Turns pointer and key input into events for the shared director's dispatcher, and hands typed
 * text to the focused text field. A single touch record lives from touchBegan until touchEnded or
 * touchCancelled, and touching_ tells whether it is live; moves, ends and cancels outside that
 * span are dropped.
 */
#include "desktop/host_input.h"

#include <string>

#include "engine/scene/director.h"
#include "engine/ui/text_field.h"

namespace desktop {
namespace {

engine::EventDispatcher& dispatcher() { return engine::Director::shared().getEventDispatcher(); }

}  // namespace

void HostInput::touchBegan(engine::Vec2 point) {
  // A press that arrives before the last one was released ends the old touch where it last was, so
  // two touches never overlap.
  if (touching_) touchEnded(touch_.location);
  touch_.id = nextTouchId_++;
  touch_.location = touch_.previousLocation = touch_.startLocation = point;
  touching_ = true;
  dispatcher().dispatchTouchBegan(touch_);
}

void HostInput::touchMoved(engine::Vec2 point) {
  if (!touching_ || point == touch_.location) return;
  touch_.previousLocation = touch_.location;
  touch_.location = point;
  dispatcher().dispatchTouchMoved(touch_);
}

void HostInput::touchEnded(engine::Vec2 point) {
  if (!touching_) return;
  touch_.previousLocation = touch_.location;
  touch_.location = point;
  // Cleared before the dispatch, so a listener that calls back in here finds no live touch to end
  // again.
  touching_ = false;
  dispatcher().dispatchTouchEnded(touch_);
}

void HostInput::touchCancelled() {
  if (!touching_) return;
  touching_ = false;
  dispatcher().dispatchTouchCancelled(touch_);
}

void HostInput::keyPressed(engine::KeyCode code) { dispatcher().dispatchKeyPressed(code); }

void HostInput::keyReleased(engine::KeyCode code) { dispatcher().dispatchKeyReleased(code); }

bool HostInput::typeText(std::string_view utf8) {
  // Looked up on each call, since the focus can change between keystrokes; false means no field
  // took the text.
  engine::TextField* field = engine::TextField::focused();
  if (!field) return false;
  field->insertText(std::string(utf8));
  return true;
}

bool HostInput::deleteBackward() {
  engine::TextField* field = engine::TextField::focused();
  if (!field) return false;
  field->deleteBackward();
  return true;
}

}  // namespace desktop
