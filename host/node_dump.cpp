/*
 * Writes the state of the running game as JSON text for the automation. sceneJson() finds the
 * shown scene, writes the window and frame sizes, and walks the node tree depth first through
 * writeNode(), which adds picture and control keys according to each node's class. storeJson()
 * writes the settings store, and unsavedReason() turns the same list of unsaved keys into a
 * sentence.
 */
#include "host/node_dump.h"

#include <algorithm>

#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/nine_slice_sprite.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/text_field.h"
#include "host/json_writer.h"
#include "host/script_reader.h"

namespace host {
namespace {

// Writes at most one of "file" and "frame". A sprite with a file name gets "file" and returns at
// once; otherwise the frame name is used, and a node with neither gets no key at all. The pointer
// avoids copying the name.
void writePictureKeys(JsonWriter& json, const engine::Node& node) {
  const std::string* frame = nullptr;
  if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
    if (!sprite->getFileName().empty()) {
      json.key("file");
      json.string(sprite->getFileName());
      return;
    }
    frame = &sprite->getSpriteFrameName();
  } else if (auto* nine = dynamic_cast<const engine::NineSliceSprite*>(&node)) {
    if (nine->getSpriteFrame()) frame = &nine->getSpriteFrame()->getName();
  }
  if (frame && !frame->empty()) {
    json.key("frame");
    json.string(*frame);
  }
}

// The casts form one chain, so a node gets the keys of the first class that matches. A toggle is
// tested inside the menu item branch, so it has "enabled" as well as "selectedIndex". A text field
// gets "fontSize" only when it has a label.
void writeControlKeys(JsonWriter& json, const engine::Node& node) {
  if (auto* label = dynamic_cast<const engine::Label*>(&node)) {
    json.key("text");
    json.string(label->getString());
    json.key("fontSize");
    json.number(label->getFontSize());
  } else if (auto* field = dynamic_cast<const engine::TextField*>(&node)) {
    json.key("text");
    json.string(field->getText());
    if (const engine::Label* shown = field->getLabel()) {
      json.key("fontSize");
      json.number(shown->getFontSize());
    }
    json.key("enabled");
    json.boolean(field->isEnabled());
  } else if (auto* item = dynamic_cast<const engine::MenuItem*>(&node)) {
    json.key("enabled");
    json.boolean(item->isEnabled());
    if (auto* toggle = dynamic_cast<const engine::MenuItemToggle*>(&node)) {
      json.key("selectedIndex");
      json.integer(toggle->getSelectedIndex());
    }
  } else if (auto* menu = dynamic_cast<const engine::Menu*>(&node)) {
    json.key("enabled");
    json.boolean(menu->isEnabled());
  }
}

void writeNode(JsonWriter& json, const engine::Node& node) {
  const engine::Size& size = node.getContentSize();
  // worldX and worldY take the smaller coordinate of two opposite corners, because a mirrored node
  // can have its origin on the far side: corners (300, 40) and (100, 90) give 100 and 40.
  engine::Vec2 cornerA = node.convertToWorldSpace({0, 0});
  engine::Vec2 cornerB = node.convertToWorldSpace({size.width, size.height});
  json.beginObject();
  json.key("type");
  json.string(node.typeName());
  json.key("name");
  json.string(node.getName());
  json.key("tag");
  json.integer(node.getTag());
  json.key("x");
  json.number(node.getPositionX());
  json.key("y");
  json.number(node.getPositionY());
  json.key("width");
  json.number(size.width);
  json.key("height");
  json.number(size.height);
  json.key("anchorX");
  json.number(node.getAnchorPoint().x);
  json.key("anchorY");
  json.number(node.getAnchorPoint().y);
  json.key("worldX");
  json.number(std::min(cornerA.x, cornerB.x));
  json.key("worldY");
  json.number(std::min(cornerA.y, cornerB.y));
  json.key("z");
  json.integer(node.getLocalZOrder());
  json.key("visible");
  json.boolean(node.isVisible());
  json.key("opacity");
  json.integer(node.getOpacity());
  writePictureKeys(json, node);
  writeControlKeys(json, node);
  json.key("children");
  json.beginArray();
  // Recurses after the node's own keys are written, in the order of getChildren(); a node without
  // children writes an empty array, so the key is there for each node.
  for (const engine::Node* child : node.getChildren()) writeNode(json, *child);
  json.endArray();
  json.endObject();
}

void writeSize(JsonWriter& json, const char* name, const engine::Size& size) {
  json.key(name);
  json.beginObject();
  json.key("width");
  json.number(size.width);
  json.key("height");
  json.number(size.height);
  json.endObject();
}

}  // namespace

engine::Scene* shownScene() {
  engine::Scene* scene = engine::Director::shared().getRunningScene();
  // A null scene goes through the cast as null and is returned as it is, so callers must test the
  // result.
  if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) return transition->getInScene();
  return scene;
}

engine::Node* shownLayer() {
  engine::Scene* scene = shownScene();
  return scene ? scene->getLayer() : nullptr;
}

// All four keys are written even when nothing is shown, so a reader need not test for them:
// without a layer "scene" is null, and without a scene "tree" is null.
std::string sceneJson() {
  engine::Director& director = engine::Director::shared();
  JsonWriter json;
  json.beginObject();
  json.key("scene");
  if (const engine::Node* layer = shownLayer())
    json.string(layer->getName());
  else
    json.null();
  writeSize(json, "window", director.getWinSize());
  writeSize(json, "frame", director.getView().getFrameSize());
  json.key("tree");
  if (const engine::Scene* scene = shownScene())
    writeNode(json, *scene);
  else
    json.null();
  json.endObject();
  return json.text();
}

std::string storeJson() {
  JsonWriter json;
  json.beginObject();
  for (const engine::SettingsStore::Entry& entry : engine::SettingsStore::shared().entries()) {
    json.key(entry.key);
    // Each case must write exactly one value. A key left without one would keep the writer's
    // afterKey_ set, and the next key would land on the same line with no comma, so a new entry
    // type needs its own case here.
    switch (entry.type) {
      case engine::SettingsStore::Entry::Type::Integer:
        json.integer(entry.integer);
        break;
      case engine::SettingsStore::Entry::Type::Boolean:
        json.boolean(entry.boolean);
        break;
      case engine::SettingsStore::Entry::Type::Text:
        json.string(entry.text);
        break;
    }
  }
  // Beside the values, the keys whose values the file does not hold, so a
  // check built on the store cannot take a lost write for a saved one.
  if (const std::vector<std::string> unsaved = engine::SettingsStore::shared().unsavedKeys();
      !unsaved.empty()) {
    json.key(kUnsavedKey);
    json.beginArray();
    for (const std::string& key : unsaved) json.string(key);
    json.endArray();
  }
  json.endObject();
  return json.text();
}

std::string unsavedReason() {
  const std::vector<std::string> unsaved = engine::SettingsStore::shared().unsavedKeys();
  if (unsaved.empty()) return {};
  std::string reason = "the settings file does not hold";
  // The separator comes before each key: a blank for the first, a comma and a blank for the rest.
  for (size_t i = 0; i < unsaved.size(); ++i) reason += (i == 0 ? " " : ", ") + quoted(unsaved[i]);
  return reason + ": they could not be saved (listed under \"" + kUnsavedKey + "\")";
}

}  // namespace host
