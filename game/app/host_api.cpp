#include "game/app/host_api.h"

#include "engine/ui/menu_item.h"
#include "engine/ui/touch_rules.h"
#include "game/app/scene_base.h"
#include "game/widgets/alert_layer.h"

namespace tindrakel {
namespace {

// The disclaimer's ad-consent choice (menseki_scene.cpp).
constexpr const char* kConsentMenuName = "consentMenu";

// A shown message box or consent dialog anywhere below the node; its one
// button when it has one, through `button`.
bool findDialog(engine::Node* node, engine::MenuItem*& button) {
  for (engine::Node* child : node->getChildren()) {
    if (!child->isVisible()) continue;
    if (auto* alert = dynamic_cast<AlertLayer*>(child)) {
      button = alert->getCancelBtn() ? nullptr : alert->getOkBtn();
      return true;
    }
    if (child->getName() == kConsentMenuName) {
      button = nullptr;
      return true;
    }
    if (findDialog(child, button)) return true;
  }
  return false;
}

// The button, when it can be pressed: enabled, and shown as part of the screen.
engine::MenuItem* pressable(engine::MenuItem* item, const engine::Node* layer) {
  if (!item || !item->isEnabled() || !engine::isShownOnScreen(item)) return nullptr;
  for (const engine::Node* n = item; n; n = n->getParent())
    if (n == layer) return item;
  return nullptr;
}

}  // namespace

engine::MenuItem* primaryButtonOf(engine::Node* layer) {
  if (!layer) return nullptr;
  engine::MenuItem* dialogButton = nullptr;
  if (findDialog(layer, dialogButton)) return pressable(dialogButton, layer);
  const auto* screen = dynamic_cast<const SceneBase*>(layer);
  return screen ? pressable(screen->primaryButton(), layer) : nullptr;
}

}  // namespace tindrakel
