#include "host/primary_button.h"

#include <string_view>

#include "host/node_dump.h"
#include "engine/scene/node_path.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/touch_rules.h"
#include "game/widgets/alert_layer.h"

namespace host {
namespace {

struct ScreenButton {
  std::string_view layer;
  std::string_view path;  // below the layer
};

constexpr ScreenButton kPrimaryButtons[] = {
    {"mensekiScene", "containerLayer/mensekiMenu/#0"},  // I agree
    {"titleScene", "containerLayer/playMenu/#0"},       // Play!
    {"howtoScene", "howtoMenu/#1"},                     // next: to the set-up
    {"howmanyScene", "okMenu/#0"},                      // OK, then next once the team is shown
    {"missionScene", "okMenu/#0"},                      // OK: to the mission
    {"mainScene", "mainMenu/#0"},                       // done, then next
    {"resultScene", "endMenu/#0"},                      // next: to the ranking
};

// A shown message box or consent dialog anywhere below the node, and its
// safe choice through `button`: a question's cancel, a message's one
// button, the consent dialog's refusal (its first button).
bool findDialog(engine::Node* node, engine::Node*& button) {
  for (engine::Node* child : node->getChildren()) {
    if (!child->isVisible()) continue;
    if (auto* alert = dynamic_cast<tindrakel::AlertLayer*>(child)) {
      button = alert->getCancelBtn() ? alert->getCancelBtn() : alert->getOkBtn();
      return true;
    }
    if (child->getName() == "consentMenu") {
      button = child->getChildren().empty() ? nullptr : child->getChildren().front();
      return true;
    }
    if (findDialog(child, button)) return true;
  }
  return false;
}

engine::Node* pressable(engine::Node* node) {
  auto* item = dynamic_cast<engine::MenuItem*>(node);
  return item && item->isEnabled() && engine::isShownOnScreen(item) ? item : nullptr;
}

}  // namespace

engine::Node* primaryButton() {
  engine::Node* layer = shownLayer();
  if (!layer) return nullptr;
  engine::Node* dialogButton = nullptr;
  if (findDialog(layer, dialogButton)) return dialogButton ? pressable(dialogButton) : nullptr;
  for (const ScreenButton& screen : kPrimaryButtons)
    if (layer->getName() == screen.layer) return pressable(engine::findNodeByPath(layer, screen.path));
  return nullptr;
}

}  // namespace host
