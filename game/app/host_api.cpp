#include "game/app/host_api.h"

#include "engine/ui/menu_item.h"
#include "engine/ui/touch_rules.h"
#include "game/app/scene_base.h"
#include "game/net/load_new_version_from_xml_manager.h"
#include "game/scenes/play/result_scene.h"
#include "game/session/game_settings_manager.h"
#include "game/widgets/alert_layer.h"

namespace tindrakel {
namespace {

// The disclaimer's ad-consent choice (menseki_scene.cpp).
constexpr const char* kConsentMenuName = "consentMenu";

// A shown message box or consent dialog anywhere below the node, and its
// safe choice through `button`: a question's cancel, a message's one
// button, the consent dialog's refusal (its first button).
engine::Node* findDialog(engine::Node* node, engine::MenuItem*& button) {
  for (engine::Node* child : node->getChildren()) {
    if (!child->isVisible()) continue;
    if (auto* alert = dynamic_cast<AlertLayer*>(child)) {
      button = alert->getCancelBtn() ? alert->getCancelBtn() : alert->getOkBtn();
      return alert;
    }
    if (child->getName() == kConsentMenuName) {
      button = child->getChildren().empty() ? nullptr
                                            : dynamic_cast<engine::MenuItem*>(child->getChildren().front());
      return child;
    }
    if (engine::Node* dialog = findDialog(child, button)) return dialog;
  }
  return nullptr;
}

// The button, when it can be pressed: enabled, and shown as part of the screen.
engine::MenuItem* pressable(engine::MenuItem* item, const engine::Node* layer) {
  if (!item || !item->isEnabled() || !engine::isShownOnScreen(item)) return nullptr;
  for (const engine::Node* n = item; n; n = n->getParent())
    if (n == layer) return item;
  return nullptr;
}

// Every shown button below the node, in the order the screen made them.
void collectButtons(engine::Node* node, const engine::Node* layer, std::vector<engine::MenuItem*>& buttons) {
  for (engine::Node* child : node->getChildren()) {
    if (!child->isVisible()) continue;
    if (auto* item = dynamic_cast<engine::MenuItem*>(child)) {
      if (pressable(item, layer)) buttons.push_back(item);
      continue;
    }
    collectButtons(child, layer, buttons);
  }
}

// SplitMix64: a reproducible stream of well-mixed seeds from one number.
GameSettingsManager::SeedSource seededSource(uint64_t seed) {
  return [state = seed]() mutable {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
  };
}

}  // namespace

void useMissionSeed(std::optional<uint64_t> seed) {
  GameSettingsManager::setSeedSource(seed ? seededSource(*seed) : nullptr);
}

void useVersionUrl(const std::string& url) { LoadNewVersionFromXmlManager::setURL(url); }

engine::MenuItem* primaryButtonOf(engine::Node* layer) {
  if (!layer) return nullptr;
  engine::MenuItem* dialogButton = nullptr;
  if (findDialog(layer, dialogButton)) return pressable(dialogButton, layer);
  const auto* screen = dynamic_cast<const SceneBase*>(layer);
  return screen ? pressable(screen->primaryButton(), layer) : nullptr;
}

bool dialogShownOn(engine::Node* layer) {
  engine::MenuItem* safeChoice = nullptr;
  return layer && findDialog(layer, safeChoice);
}

std::vector<engine::MenuItem*> buttonsOf(engine::Node* layer) {
  std::vector<engine::MenuItem*> buttons;
  if (!layer) return buttons;
  engine::MenuItem* safeChoice = nullptr;
  engine::Node* dialog = findDialog(layer, safeChoice);
  collectButtons(dialog ? dialog : layer, layer, buttons);
  return buttons;
}

std::optional<engine::Rect> playAreaOf(const engine::Node* layer) {
  const auto* screen = dynamic_cast<const SceneBase*>(layer);
  return screen ? screen->playArea() : std::nullopt;
}

std::optional<PlayedMission> playedMissionOf(const engine::Node* layer) {
  GameSettingsManager* session = GameSettingsManager::existingInstance();
  if (!session || !playAreaOf(layer)) return std::nullopt;
  return PlayedMission{session->gameLevel, static_cast<int>(session->getGoByNum()),
                       session->getTotalGames() - session->getRestGames() + 1};
}

std::optional<ShownResult> shownResultOf(const engine::Node* layer) {
  const auto* result = dynamic_cast<const ResultScene*>(layer);
  return result ? result->shownResult() : std::nullopt;
}

}  // namespace tindrakel
