#include "tests/reliability/soak_events.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/transition.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/text_field.h"
#include "host/node_dump.h"

namespace soak {
namespace {

using host::CommandKind;
using host::ScriptCommand;

// Text a team might paste as its name: wide and narrow, emoji, controls,
// broken sequences, the record separator, and far too much.
const std::vector<std::string> kTexts = {
    "Super Team",
    "a_b_c",
    "____________",
    "チーム＿あいうえおかきくけこさしす",
    "\xF0\x9F\x98\x80\xF0\x9F\x9A\x80\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9",
    "tab\there\r\nnew line\x01\x7F",
    "\xC2\x85\xE2\x80\xAE"
    "rtl",
    "\xFF\xFE\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80",
    "\xE3\x81",
    "%s%n%d_%03d",
    " ",
    std::string(3000, 'W'),
};

std::string describe(const char* format, double a = 0, double b = 0, double c = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string withAnswer(std::string what, const std::string& refusal) {
  return refusal.empty() ? what : what + " (refused: " + refusal + ")";
}

ScriptCommand command(CommandKind kind, std::initializer_list<double> numbers = {}, std::string text = {}) {
  ScriptCommand made;
  made.kind = kind;
  size_t i = 0;
  for (double number : numbers) made.numbers[i++] = number;
  made.text = std::move(text);
  return made;
}

bool shownAll(const engine::Node* node) {
  for (; node; node = node->getParent())
    if (!node->isVisible()) return false;
  return true;
}

template <typename Keep>
void collect(const engine::Node* node, Keep keep, std::vector<const engine::Node*>& into) {
  if (!node->isVisible()) return;
  if (keep(node)) into.push_back(node);
  for (const engine::Node* child : node->getChildren()) collect(child, keep, into);
}

// The nodes of the shown layer, visible with all their ancestors, that keep takes.
template <typename Keep>
std::vector<const engine::Node*> shownNodes(Keep keep) {
  std::vector<const engine::Node*> found;
  const engine::Node* layer = host::shownLayer();
  if (layer && shownAll(layer)) collect(layer, keep, found);
  return found;
}

std::vector<const engine::Node*> textFields() {
  return shownNodes([](const engine::Node* node) {
    auto* field = dynamic_cast<const engine::TextField*>(node);
    return field && field->isEnabled();
  });
}

// Enabled button holders, each with its enabled buttons (a toggle's faces
// are not buttons of their own).
std::vector<std::vector<const engine::Node*>> buttonGroups() {
  std::vector<std::vector<const engine::Node*>> groups;
  const std::vector<const engine::Node*> menus = shownNodes([](const engine::Node* node) {
    auto* menu = dynamic_cast<const engine::Menu*>(node);
    return menu && menu->isEnabled();
  });
  for (const engine::Node* menu : menus) {
    std::vector<const engine::Node*> buttons;
    for (const engine::Node* child : menu->getChildren()) {
      auto* item = dynamic_cast<const engine::MenuItem*>(child);
      if (item && item->isVisible() && item->isEnabled()) buttons.push_back(item);
    }
    if (!buttons.empty()) groups.push_back(std::move(buttons));
  }
  return groups;
}

engine::Vec2 centreOf(const engine::Node* node) {
  const engine::Size& size = node->getContentSize();
  return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

// Button `index` of the shown button holder of that name, when it is enabled.
const engine::Node* buttonIn(const std::string& menuName, size_t index) {
  const std::vector<const engine::Node*> menus =
      shownNodes([&](const engine::Node* node) { return node->getName() == menuName; });
  if (menus.empty() || menus.front()->getChildren().size() <= index) return nullptr;
  auto* item = dynamic_cast<const engine::MenuItem*>(menus.front()->getChildren()[index]);
  return item && item->isVisible() && item->isEnabled() ? item : nullptr;
}

}  // namespace

std::string EventSource::runNext(desktop::DesktopHost& host, host::Automation& automation) {
  // Drawing is the one thing the headless soak skips per frame; a picture
  // now and then draws whatever the other events left on the screen.
  if (random_.chance(0.002))
    return withAnswer("screenshot", automation.run(command(CommandKind::Screenshot, {}, screenshotPath_)));
  const size_t roll = random_.below(100);
  if (roll < 36) return tapButton(automation);
  if (roll < 42) return tapPoint(automation);
  if (roll < 46) return tapTextField(automation);
  if (roll < 53) return typeText(automation);
  if (roll < 55) return withAnswer("key back", automation.run(command(CommandKind::KeyBack)));
  if (roll < 57) return withAnswer("key enter", automation.run(command(CommandKind::KeyEnter)));
  if (roll < 64) return tilt(automation);
  if (roll < 66) return drag(automation);
  if (roll < 68) return withAnswer("host pause", automation.run(command(CommandKind::HostPause)));
  if (roll < 70) return withAnswer("host consent", automation.run(command(CommandKind::HostConsent)));
  if (roll < 72) return withAnswer("host purge", automation.run(command(CommandKind::HostPurge)));
  if (roll < 74) return hideAndShow(host, automation);
  if (roll < 87) return playOn(automation);
  return wait(automation);
}

// A holder first, then a button in it: the one button of "okMenu" is as
// likely as the ten of the head-count grid together.
std::string EventSource::tapButton(host::Automation& automation) {
  const std::vector<std::vector<const engine::Node*>> groups = buttonGroups();
  if (groups.empty()) return tapPoint(automation);
  const std::vector<const engine::Node*>& buttons = groups[random_.below(groups.size())];
  const engine::Node* button = buttons[random_.below(buttons.size())];
  const engine::Vec2 at = centreOf(button);
  const std::string name = button->getParent() ? button->getParent()->getName() : std::string();
  return withAnswer(describe("tap button at %.1f %.1f", at.x, at.y) + " in \"" + name + "\"",
                    automation.run(command(CommandKind::TapXY, {at.x, at.y})));
}

// What a team set on finishing its game does next on the shown screen: the
// dialog's first button (OK, or "go on" when asked to abort), then the
// scene's way forward: play, a head-count of two to four and OK, the
// briefing's OK, the team's button once the count-down is over; during a
// slide, a wait for its end. The result screen is left to the other events;
// other screens are left by the back key.
std::string EventSource::playOn(host::Automation& automation) {
  if (dynamic_cast<engine::TransitionScene*>(engine::Director::shared().getRunningScene())) {
    automation.run(command(CommandKind::Wait, {0.5}));  // input is off until the slide ends
    return "play on: wait 0.5 s for the slide";
  }
  const engine::Node* layer = host::shownLayer();
  const std::string scene = layer ? layer->getName() : std::string();
  if (buttonIn("alertMenu", 0)) return "play on: " + tapButtonIn(automation, "alertMenu", 0);
  if (scene == "titleScene") return "play on: " + tapButtonIn(automation, "playMenu", 0);
  if (scene == "mensekiScene") return "play on: " + tapButtonIn(automation, "mensekiMenu", 0);
  if (scene == "missionScene") return "play on: " + tapButtonIn(automation, "okMenu", 0);
  if (scene == "howmanyScene") {
    // A head-count already chosen is taken back by this tap; the OK then
    // meets the "choose a head-count" dialog, and a later step chooses again.
    std::string what = "play on: ";
    if (const size_t count = random_.below(3); buttonIn("howmanyMenu", count))
      what += tapButtonIn(automation, "howmanyMenu", count) + ", then ";
    return what + tapButtonIn(automation, "okMenu", 0);
  }
  if (scene == "mainScene" && buttonIn("mainMenu", 0))
    return "play on: " + tapButtonIn(automation, "mainMenu", 0);
  if (scene == "mainScene") {
    // Most of the 5.5 s count-down at once: the other events pause the game often.
    automation.run(command(CommandKind::Wait, {3.0}));
    return "play on: wait 3 s";
  }
  if (scene == "resultScene") {
    automation.run(command(CommandKind::Wait, {1.0}));
    return "play on: wait 1 s";
  }
  return withAnswer("play on: key back", automation.run(command(CommandKind::KeyBack)));
}

std::string EventSource::tapButtonIn(host::Automation& automation, const std::string& menuName,
                                     size_t index) {
  const engine::Node* button = buttonIn(menuName, index);
  if (!button) return "no button " + std::to_string(index) + " in \"" + menuName + "\"";
  const engine::Vec2 at = centreOf(button);
  return withAnswer(describe("tap %.1f %.1f", at.x, at.y) + " in \"" + menuName + "\"",
                    automation.run(command(CommandKind::TapXY, {at.x, at.y})));
}

std::string EventSource::tapPoint(host::Automation& automation) {
  const engine::Size window = engine::Director::shared().getWinSize();
  const double x = random_.between(-40, window.width + 40);
  const double y = random_.between(-40, window.height + 40);
  return withAnswer(describe("tap %.1f %.1f", x, y), automation.run(command(CommandKind::TapXY, {x, y})));
}

std::string EventSource::tapTextField(host::Automation& automation) {
  const std::vector<const engine::Node*> fields = textFields();
  if (fields.empty()) return tapPoint(automation);
  const engine::Vec2 at = centreOf(fields[random_.below(fields.size())]);
  return withAnswer(describe("tap text field at %.1f %.1f", at.x, at.y),
                    automation.run(command(CommandKind::TapXY, {at.x, at.y})));
}

std::string EventSource::typeText(host::Automation& automation) {
  std::string text;
  if (random_.chance(0.25)) {
    const size_t length = 1 + random_.below(24);
    for (size_t i = 0; i < length; ++i) text += static_cast<char>(random_.below(256));
  } else {
    text = kTexts[random_.below(kTexts.size())];
  }
  return withAnswer("text of " + std::to_string(text.size()) + " bytes",
                    automation.run(command(CommandKind::Text, {}, text)));
}

std::string EventSource::tilt(host::Automation& automation) {
  const double limit = random_.chance(0.1) ? host::kMaxTiltG : 1.5;
  const double x = random_.between(-limit, limit);
  const double y = random_.between(-limit, limit);
  const double z = -std::sqrt(std::fmax(0.0, 1.0 - x * x - y * y));
  automation.run(command(CommandKind::Tilt, {x, y, z}));
  return describe("tilt %.3f %.3f %.3f", x, y, z);
}

std::string EventSource::drag(host::Automation& automation) {
  const engine::Size window = engine::Director::shared().getWinSize();
  const double x1 = random_.between(0, window.width), y1 = random_.between(0, window.height);
  const double x2 = random_.between(0, window.width), y2 = random_.between(0, window.height);
  const double seconds = random_.between(0.02, 0.5);
  return withAnswer(
      describe("drag from %.1f %.1f", x1, y1) + describe(" to %.1f %.1f in %.2f s", x2, y2, seconds),
      automation.run(command(CommandKind::Drag, {x1, y1, x2, y2, seconds})));
}

std::string EventSource::hideAndShow(desktop::DesktopHost& host, host::Automation& automation) {
  const int frames = static_cast<int>(random_.below(90));
  host.enterBackground();
  automation.stepFrames(frames);
  host.enterForeground();
  automation.stepFrames(1);
  return describe("background for %g frames, then foreground", frames);
}

std::string EventSource::wait(host::Automation& automation) {
  // Mostly a moment; now and then long enough for a count-down or a clock.
  const double seconds = random_.chance(0.1) ? random_.between(0.5, 8) : random_.between(0, 0.5);
  automation.run(command(CommandKind::Wait, {seconds}));
  return describe("wait %.3f s", seconds);
}

}  // namespace soak
