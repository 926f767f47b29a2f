#include "desktop/focus_move.h"

#include <cmath>
#include <limits>

namespace desktop {
namespace {

engine::Vec2 centreOf(const engine::Rect& box) {
  return {box.minX() + box.size.width / 2, box.minY() + box.size.height / 2};
}

// The unit direction of an arrow, in design units.
engine::Vec2 directionOf(FocusStep step) {
  switch (step) {
    case FocusStep::Up:
      return {0, 1};
    case FocusStep::Down:
      return {0, -1};
    case FocusStep::Left:
      return {-1, 0};
    default:
      return {1, 0};
  }
}

}  // namespace

std::optional<size_t> moveFocus(const std::vector<engine::Rect>& boxes, std::optional<size_t> from,
                                FocusStep step) {
  const size_t count = boxes.size();
  if (count == 0) return std::nullopt;
  if (from && *from >= count) from.reset();
  if (step == FocusStep::Next) return from ? (*from + 1) % count : 0;
  if (step == FocusStep::Previous) return from ? (*from + count - 1) % count : count - 1;
  if (!from) return 0;

  // The nearest button ahead, sideways distance counting double, so a
  // button straight that way wins over a nearer one off to the side.
  const engine::Vec2 way = directionOf(step);
  const engine::Vec2 origin = centreOf(boxes[*from]);
  std::optional<size_t> best;
  float bestCost = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < count; ++i) {
    if (i == *from) continue;
    const engine::Vec2 centre = centreOf(boxes[i]);
    const float dx = centre.x - origin.x, dy = centre.y - origin.y;
    const float ahead = dx * way.x + dy * way.y;
    const float aside = std::fabs(dx * way.y - dy * way.x);
    if (ahead <= 0) continue;
    const float cost = ahead + 2 * aside;
    if (cost < bestCost) {
      bestCost = cost;
      best = i;
    }
  }
  return best ? best : from;
}

}  // namespace desktop
