// Finds a node from a slash-separated list of child names below a root;
// "#i" names the i-th child in the order children were added.
#pragma once
#include <string>
#include <string_view>

namespace engine {

class Node;

// Null when a step does not resolve (an empty step never does); lastResolved (if given) then names the
// deepest step that did.
Node* findNodeByPath(Node* root, std::string_view path, std::string* lastResolved = nullptr);

}  // namespace engine
