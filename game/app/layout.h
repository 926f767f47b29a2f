// Small helpers the screens lay their nodes out with.
#pragma once
#include <cstdio>
#include <string>

#include "engine/scene/node.h"

namespace tindrakel {

// Edges of a bottom-left anchored node, in its parent's coordinates.
inline float topOf(const engine::Node* node) { return node->getPositionY() + node->getContentSize().height; }
inline float rightOf(const engine::Node* node) { return node->getPositionX() + node->getContentSize().width; }

// One number through a printf format ("%03d", "%06d").
inline std::string formatNumber(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace tindrakel
