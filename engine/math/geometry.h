// Plain value types of the 2D layer: points, sizes, rectangles, colours and
// the translate-and-scale transform that positions nodes (nothing here rotates).
#pragma once
#include <cstdint>

namespace engine {

// Gives the 2D layer constexpr values whose operations return new values and leave their operands
// unchanged. Rect works out its edges from origin and size on each call, and Transform uses Vec2
// for both its offset and its scale. Equality compares member by member, so floats must match
// exactly.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
};

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size&) const = default;
};

struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr float minX() const { return origin.x; }
  constexpr float minY() const { return origin.y; }
  constexpr float maxX() const { return origin.x + size.width; }
  constexpr float maxY() const { return origin.y + size.height; }
  constexpr float midX() const { return origin.x + size.width / 2; }
  constexpr float midY() const { return origin.y + size.height / 2; }
  // All four edges belong to the rectangle, so a point on the border shared by two neighbours lies
  // in both: x = 10 is inside 0 to 10 and inside 10 to 20.
  constexpr bool containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  // Rectangles whose edges only touch count as intersecting.
  constexpr bool intersectsRect(const Rect& o) const {
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
  }
  constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color4B&) const = default;
};

// Maps local coordinates to the parent's (or the window's): p' = p * scale + offset.
struct Transform {
  Vec2 offset;
  Vec2 scale{1, 1};
  constexpr Vec2 apply(Vec2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
  // Undoes apply(), so it needs both scale factors to be non-zero.
  constexpr Vec2 applyInverse(Vec2 p) const {
    return {(p.x - offset.x) / scale.x, (p.y - offset.y) / scale.y};
  }
  // Applies this transform first and the parent second. On one axis, offset 10 and scale 2 under a
  // parent with offset 100 and scale 3 give offset 130 and scale 6; local 5 maps to 160 either
  // way.
  constexpr Transform then(const Transform& parent) const {
    return {parent.apply(offset), {scale.x * parent.scale.x, scale.y * parent.scale.y}};
  }
};

}  // namespace engine
