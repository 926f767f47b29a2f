/*
 * Holds the tests a control applies to a touch and the wiring that delivers touches to it.
 * canTakeTouchAt looks only at visibility and surrounding scroll views, so a control pairs it with
 * a hit test on touchTargetInWorld. listenToTouches applies neither; the handlers passed in must.
 */
#include "engine/ui/touch_rules.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/ui/scroll_view.h"

namespace engine {

bool isShownOnScreen(const Node* node) {
  for (const Node* n = node; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return node != nullptr;
}

Rect touchTargetInWorld(const Node* space, const Rect& box) {
  const Vec2 a = space->convertToWorldSpace(box.origin);
  const Vec2 b = space->convertToWorldSpace(Vec2(box.maxX(), box.maxY()));
  const View& view = Director::shared().getView();
  // A minimum of 44 at scale 2 gives 22 here; a scale of 0 or less sets no minimum.
  const float least = view.getScale() > 0 ? view.getMinimumTouchTarget() / view.getScale() : 0;
  const float width = std::max(std::abs(b.x - a.x), least);
  const float height = std::max(std::abs(b.y - a.y), least);
  // A box from 10 to 20 widened to 30 starts at (10 + 20 - 30) / 2 = 0 and keeps its middle at 15.
  return Rect((a.x + b.x - width) / 2, (a.y + b.y - height) / 2, width, height);
}

bool canTakeTouchAt(const Node* node, const Vec2& worldPoint) {
  if (!isShownOnScreen(node)) return false;
  // Starts at the parent, so a scroll view is not tested against its own viewport.
  for (const Node* n = node->getParent(); n; n = n->getParent()) {
    const auto* scrollView = dynamic_cast<const ScrollView*>(n);
    if (scrollView && !scrollView->viewportContains(worldPoint)) return false;
  }
  return true;
}

TouchListener* listenToTouches(Node* control, std::function<bool(const Touch&)> began,
                               std::function<void(const Touch&)> moved,
                               std::function<void(const Touch&)> ended,
                               std::function<void(const Touch&)> cancelled) {
  TouchListener* listener = TouchListener::create();
  if (!listener) return nullptr;
  listener->swallowTouches = true;
  listener->onTouchBegan = std::move(began);
  listener->onTouchMoved = std::move(moved);
  listener->onTouchEnded = std::move(ended);
  listener->onTouchCancelled = std::move(cancelled);
  Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, control);
  return listener;
}

}  // namespace engine
