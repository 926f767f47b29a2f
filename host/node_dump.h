// What the automation reads of the game: the scene being shown, its layer,
// the node tree as JSON, and the settings store as JSON.
#pragma once
#include <string>

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace host {

// The running scene, or, while a slide transition runs, the scene sliding in.
engine::Scene* shownScene();
// The shown scene's layer (its second child; the first is the camera), or null.
engine::Node* shownLayer();

// {"scene", "window", "frame", "tree"} of the shown scene.
std::string sceneJson();
// One key per stored setting, with its typed value; when some values could
// not be saved, also kUnsavedKey: the list of their keys.
inline constexpr const char* kUnsavedKey = "unsaved";
std::string storeJson();
// Empty when every value is saved, else the reason naming the keys that are not.
std::string unsavedReason();

}  // namespace host
