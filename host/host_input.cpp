/*
 * Turns the host's input into what the engine takes in. One touch record is carried from its
 * beginning through its moves to its end or cancelling, and touching_ guards that order: a move,
 * end or cancel with no touch under way is dropped. Keys go straight to the dispatcher, typing to
 * the focused field. The wheel calls a scroll view directly, so scrollAt() itself checks that the
 * dispatcher is enabled.
 */
#include "host/host_input.h"

#include <string>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_field.h"
#include "engine/ui/touch_rules.h"

namespace host {
namespace {

engine::EventDispatcher& dispatcher() { return engine::Director::shared().getEventDispatcher(); }

// The last-drawn scroll view below `node` whose viewport shows the point.
engine::ScrollView* scrollViewAt(engine::Node* node, engine::Vec2 point) {
  engine::ScrollView* found = nullptr;
  for (engine::Node* child : node->getChildrenInDrawOrder()) {
    // Skipping a hidden node skips everything inside it as well.
    if (!child->isVisible()) continue;
    auto* view = dynamic_cast<engine::ScrollView*>(child);
    if (view && view->viewportContains(point) && engine::canTakeTouchAt(view, point)) found = view;
    // Later matches replace earlier ones, and a list nested in another wins over the outer one.
    if (engine::ScrollView* inner = scrollViewAt(child, point)) found = inner;
  }
  return found;
}

}  // namespace

void HostInput::touchBegan(engine::Vec2 point) {
  // A touch still open is ended at its last point first, so every id that began is closed before
  // the next begins.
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
  // Cleared before the dispatch, so a listener that calls back in here finds no touch under way
  // and cannot end this one twice.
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

bool HostInput::scrollAt(engine::Vec2 point, engine::Vec2 delta) {
  engine::Scene* scene = engine::Director::shared().getRunningScene();
  if (!scene || !dispatcher().isEnabled()) return false;
  engine::ScrollView* view = scrollViewAt(scene, point);
  return view && view->scrollBy(delta);
}

bool HostInput::typeText(std::string_view utf8) {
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

}  // namespace host
