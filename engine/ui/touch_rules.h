// When a control may take a touch: it is shown (it and every ancestor
// visible) and the point is not clipped away by a scroll view around it.
#pragma once
#include "engine/math/geometry.h"

namespace engine {

class Node;

bool isShownOnScreen(const Node* node);
// The point is in window coordinates.
bool canTakeTouchAt(const Node* node, const Vec2& worldPoint);

}  // namespace engine
