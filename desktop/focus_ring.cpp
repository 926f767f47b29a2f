#include "desktop/focus_ring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/node.h"

namespace desktop {
namespace {

constexpr float kThickness = 4;
constexpr float kGap = 4;  // between the button and the ring
constexpr double kBreathSeconds = 1.6;
constexpr engine::Color4B kRing{255, 196, 61, 255};
constexpr engine::Color4B kShadow{28, 36, 40, 255};

void frame(engine::Renderer& renderer, const engine::Rect& box, float thickness,
           const engine::Color4B& colour, float alpha) {
  const float x = box.minX() - thickness, y = box.minY() - thickness;
  const float w = box.size.width + 2 * thickness, h = box.size.height + 2 * thickness;
  renderer.fillRect({x, y, w, thickness}, colour, alpha);
  renderer.fillRect({x, y + h - thickness, w, thickness}, colour, alpha);
  renderer.fillRect({x, y + thickness, thickness, h - 2 * thickness}, colour, alpha);
  renderer.fillRect({x + w - thickness, y + thickness, thickness, h - 2 * thickness}, colour, alpha);
}

}  // namespace

engine::Rect worldBoxOf(const engine::Node& node) {
  const engine::Size& size = node.getContentSize();
  const engine::Vec2 a = node.convertToWorldSpace({0, 0});
  const engine::Vec2 b = node.convertToWorldSpace({size.width, size.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void drawFocusRing(engine::Renderer& renderer, const engine::Rect& box, double seconds) {
  const auto breath =
      static_cast<float>(0.5 + 0.5 * std::sin(seconds * 2 * std::numbers::pi / kBreathSeconds));
  const engine::Rect around{box.minX() - kGap, box.minY() - kGap, box.size.width + 2 * kGap,
                            box.size.height + 2 * kGap};
  frame(renderer,
        {around.minX() - kThickness, around.minY() - kThickness, around.size.width + 2 * kThickness,
         around.size.height + 2 * kThickness},
        1.5f, kShadow, 0.5f);
  frame(renderer, around, kThickness, kRing, 0.75f + 0.25f * breath);
}

}  // namespace desktop
