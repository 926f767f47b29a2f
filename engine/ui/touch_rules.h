// When a control may take a touch: it is shown (it and every ancestor
// visible) and the point is not clipped away by a scroll view around it.
#pragma once
#include "engine/event/event_listener.h"
#include "engine/math/geometry.h"

namespace engine {

class Node;

bool isShownOnScreen(const Node* node);
// The point is in window coordinates.
bool canTakeTouchAt(const Node* node, const Vec2& worldPoint);
// A box in a node's space as a finger's target in window coordinates:
// grown about its middle to the view's minimum touch target where smaller.
Rect touchTargetInWorld(const Node* space, const Rect& box);

// A swallowing touch listener bound to a control, calling its handlers
// (moved and cancelled may be null), registered with scene-graph priority.
// Controls make a fresh one on every entry: a removed listener may still sit
// in the dispatcher's list until a dispatch in progress ends.
TouchListener* listenToTouches(Node* control, std::function<bool(const Touch&)> began,
                               std::function<void(const Touch&)> moved,
                               std::function<void(const Touch&)> ended,
                               std::function<void(const Touch&)> cancelled);

}  // namespace engine
