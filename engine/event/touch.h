// One finger on the screen, in window design units (bottom-left origin).
#pragma once
#include "engine/math/geometry.h"

namespace engine {

struct Touch {
  int id = 0;
  Vec2 location;
  Vec2 previousLocation;
  Vec2 startLocation;
  Vec2 getLocation() const { return location; }
  Vec2 getDelta() const { return location - previousLocation; }
};

}  // namespace engine
