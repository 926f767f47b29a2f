/*
 * Walks down the tree one path step at a time, recording the steps that resolved so that a failure
 * can be reported with the place it happened. An empty path gives the root itself.
 */
#include "engine/scene/node_path.h"

#include <charconv>

#include "engine/scene/node.h"

namespace engine {
namespace {

Node* childNamed(Node* node, std::string_view part) {
  if (part.empty()) return nullptr;  // "a//b", "/a" or "a/" name no child
  if (part[0] != '#') return node->getChildByName(std::string(part));
  size_t index = 0;
  auto [end, error] = std::from_chars(part.data() + 1, part.data() + part.size(), index);
  // The digits must fill the rest of the step: "#2" is the third child, while "#", "#2x" and "#-1"
  // name none.
  if (error != std::errc() || end != part.data() + part.size() || index >= node->getChildrenCount())
    return nullptr;
  return node->getChildren()[index];
}

}  // namespace

Node* findNodeByPath(Node* root, std::string_view path, std::string* lastResolved) {
  Node* node = root;
  std::string resolved;
  bool more = node && !path.empty();
  while (more) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    more = slash != std::string_view::npos;
    if (more) path.remove_prefix(slash + 1);
    Node* next = childNamed(node, part);
    if (!next) {
      // For "a/b/c" with no b under a, this is "a".
      if (lastResolved) *lastResolved = resolved;
      return nullptr;
    }
    if (!resolved.empty()) resolved += '/';
    resolved += part;
    node = next;
  }
  if (lastResolved) *lastResolved = resolved;
  return node;
}

}  // namespace engine
