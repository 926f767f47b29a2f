/*
 * Finds the button a digit key should tap: the shown layer is checked by name, the menu is looked
 * up by name at any depth below it, and the menu's direct children are searched for a toggle whose
 * tag is the head-count.
 */
#include "host/head_count_key.h"

#include "engine/ui/menu_item.h"
#include "engine/ui/touch_rules.h"
#include "host/node_dump.h"

namespace host {
namespace {

// Depth first, each child before its own descendants; the starting node itself is not tested.
engine::Node* findNamed(engine::Node* node, const char* name) {
  for (engine::Node* child : node->getChildren()) {
    if (child->getName() == name) return child;
    if (engine::Node* found = findNamed(child, name)) return found;
  }
  return nullptr;
}

// A head-count's toggle shows its chosen face first.
constexpr int kChosenFace = 0;

}  // namespace

int headCountOfDigit(int digit) { return digit <= 1 ? digit + 10 : digit; }

engine::Node* headCountButton(int players) {
  engine::Node* layer = shownLayer();
  if (!layer || layer->getName() != "howmanyScene") return nullptr;
  engine::Node* menu = findNamed(layer, "howmanyMenu");
  if (!menu) return nullptr;
  for (engine::Node* child : menu->getChildren()) {
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(child);
    if (!toggle || toggle->getTag() != players) continue;
    if (!toggle->isEnabled() || !engine::isShownOnScreen(toggle)) return nullptr;
    return toggle->getSelectedIndex() == kChosenFace ? nullptr : toggle;
  }
  return nullptr;
}

}  // namespace host
