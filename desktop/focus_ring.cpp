/*
 * Finds the box a button fills on screen and paints a pulsing two-layer ring round such a box.
 * worldBoxOf starts from the node's content size, or from the untrimmed part of its picture, and
 * converts two opposite corners to world space. drawFocusRing widens a box by a gap and paints a
 * dark frame outside a coloured one. Nothing is kept between calls: the pulse follows from the
 * seconds passed in.
 */
#include "desktop/focus_ring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/sprite_frame.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"
#include "engine/ui/menu_item.h"

namespace desktop {
namespace {

constexpr float kThickness = 4;
constexpr float kGap = 4;  // between the button and the ring
constexpr double kBreathSeconds = 1.6;
constexpr engine::Color4B kRing{255, 196, 61, 255};
constexpr engine::Color4B kShadow{28, 36, 40, 255};

// The band lies wholly outside `box`. The side bars stop short of the top and bottom ones, because
// a corner filled twice would show as a denser spot when alpha is below 1.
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
  const engine::Node* shown = &node;
  const engine::Size& size = node.getContentSize();
  engine::Rect part(0, 0, size.width, size.height);  // in the node, y up
  const auto* item = dynamic_cast<const engine::MenuItemSprite*>(&node);
  const engine::SpriteFrame* frame =
      item && item->getNormalImage() ? item->getNormalImage()->getSpriteFrame() : nullptr;
  if (frame && frame->getOriginalSize().height > 0) {
    const engine::Size& original = frame->getOriginalSize();
    const engine::Rect trimmed = frame->getTrimmedRect();  // y down
    shown = item->getNormalImage();
    // Flips y: with an original height of 100 and a trimmed rect from 10 to 70 downward, the part
    // starts at 100 - 70 = 30 upward.
    part = {trimmed.minX(), original.height - trimmed.maxY(), trimmed.size.width, trimmed.size.height};
  }
  const engine::Vec2 a = shown->convertToWorldSpace({part.minX(), part.minY()});
  const engine::Vec2 b = shown->convertToWorldSpace({part.maxX(), part.maxY()});
  // A mirrored node swaps its corners, so the smaller one is taken as origin and the size is made
  // positive.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void drawFocusRing(engine::Renderer& renderer, const engine::Rect& box, double seconds) {
  // The sine is moved into 0 to 1, so the ring's alpha swings between 0.75 and 1.
  const auto breath =
      static_cast<float>(0.5 + 0.5 * std::sin(seconds * 2 * std::numbers::pi / kBreathSeconds));
  const engine::Rect around{box.minX() - kGap, box.minY() - kGap, box.size.width + 2 * kGap,
                            box.size.height + 2 * kGap};
  // The shadow's inner edge is the ring's outer edge, 4 + 4 = 8 units from the button, so the two
  // don't overlap.
  frame(renderer,
        {around.minX() - kThickness, around.minY() - kThickness, around.size.width + 2 * kThickness,
         around.size.height + 2 * kThickness},
        1.5f, kShadow, 0.5f);
  frame(renderer, around, kThickness, kRing, 0.75f + 0.25f * breath);
}

}  // namespace desktop
