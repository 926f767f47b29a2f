#include "engine/scene/node_path.h"

#include <charconv>

#include "engine/scene/node.h"

namespace engine {

Node* findNodeByPath(Node* root, std::string_view path, std::string* lastResolved) {
  Node* node = root;
  std::string resolved;
  while (node && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    Node* next = nullptr;
    if (part[0] == '#') {
      size_t index = 0;
      auto [end, error] = std::from_chars(part.data() + 1, part.data() + part.size(), index);
      if (error == std::errc() && end == part.data() + part.size() && index < node->getChildrenCount())
        next = node->getChildren()[index];
    } else {
      next = node->getChildByName(std::string(part));
    }
    if (!next) {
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
