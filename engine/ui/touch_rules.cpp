#include "engine/ui/touch_rules.h"

#include "engine/scene/node.h"
#include "engine/ui/scroll_view.h"

namespace engine {

bool isShownOnScreen(const Node* node) {
  for (const Node* n = node; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return node != nullptr;
}

bool canTakeTouchAt(const Node* node, const Vec2& worldPoint) {
  if (!isShownOnScreen(node)) return false;
  for (const Node* n = node->getParent(); n; n = n->getParent()) {
    const auto* scrollView = dynamic_cast<const ScrollView*>(n);
    if (scrollView && !scrollView->viewportContains(worldPoint)) return false;
  }
  return true;
}

}  // namespace engine
