#include "host/tilt_gauge.h"

#include <algorithm>
#include <cmath>

#include "host/tilt_shape.h"

namespace host {
namespace {

constexpr float kRadius = 40;
constexpr float kDotRadius = 11;
constexpr float kGap = 14;  // between the play area and the level
// Seconds the level stays after the last tilt, then the seconds it fades.
constexpr double kLinger = 1.5;
constexpr double kFade = 0.5;
constexpr engine::Color4B kBase{28, 36, 40, 255};
constexpr engine::Color4B kFace{246, 235, 217, 255};
constexpr engine::Color4B kMark{120, 132, 138, 255};
constexpr engine::Color4B kDot{64, 156, 222, 255};
constexpr engine::Color4B kTable{40, 52, 58, 255};  // ink: it shows on the paper

}  // namespace

void fillDisc(engine::Renderer& renderer, engine::Vec2 centre, float radius, const engine::Color4B& colour,
              float alpha) {
  fillRing(renderer, centre, radius, 0, colour, alpha);
}

void fillRing(engine::Renderer& renderer, engine::Vec2 centre, float outer, float inner,
              const engine::Color4B& colour, float alpha) {
  for (float dy = -outer + 0.5f; dy < outer; dy += 1) {
    const float half = std::sqrt(std::max(0.0f, outer * outer - dy * dy));
    const float hole = std::fabs(dy) < inner ? std::sqrt(inner * inner - dy * dy) : 0;
    const float y = centre.y + dy - 0.5f;
    if (hole <= 0) {
      renderer.fillRect({centre.x - half, y, 2 * half, 1}, colour, alpha);
      continue;
    }
    renderer.fillRect({centre.x - half, y, half - hole, 1}, colour, alpha);
    renderer.fillRect({centre.x + hole, y, half - hole, 1}, colour, alpha);
  }
}

void TiltGauge::update(const Frame& frame, double dt) {
  frame_ = frame;
  sinceControlled_ = frame.controlled || frame.tableActive ? 0 : sinceControlled_ + dt;
  const double fade = std::clamp((sinceControlled_ - kLinger) / kFade, 0.0, 1.0);
  opacity_ = frame.playArea ? static_cast<float>(1 - fade) : 0;
}

void TiltGauge::draw(engine::Renderer& renderer) const {
  if (!frame_.playArea || opacity_ <= 0) return;
  const engine::Rect& area = *frame_.playArea;
  if (frame_.tableActive) {
    // The table's centre: where the pointer leaves the phone level.
    const engine::Vec2 centre{area.midX(), area.midY()};
    const auto dead = static_cast<float>(frame_.tableDeadZone * area.size.width / 2);
    fillRing(renderer, centre, dead + 3, dead, kTable, 0.45f);
    renderer.fillRect({centre.x - 10, centre.y - 1.5f, 20, 3}, kTable, 0.55f);
    renderer.fillRect({centre.x - 1.5f, centre.y - 10, 3, 20}, kTable, 0.55f);
  }
  // Below the play area's left corner, clear of the buttons under it.
  const engine::Vec2 centre{area.minX() + kRadius + 4, area.minY() - kGap - kRadius};
  fillDisc(renderer, centre, kRadius + 3, kBase, 0.8f * opacity_);
  fillDisc(renderer, centre, kRadius, kFace, 0.9f * opacity_);
  fillRing(renderer, centre, kRadius * 0.55f + 1, kRadius * 0.55f - 1, kMark, opacity_);
  renderer.fillRect({centre.x - kRadius, centre.y - 0.5f, 2 * kRadius, 1}, kMark, opacity_);
  renderer.fillRect({centre.x - 0.5f, centre.y - kRadius, 1, 2 * kRadius}, kMark, opacity_);
  // The dot leans with the phone, the edge at the strongest tilt; a small
  // lean moves it further than its share, so a nudge shows.
  double x = frame_.reading.x / kTiltLimit, y = frame_.reading.y / kTiltLimit;
  const double length = std::hypot(x, y);
  if (length > 0) {
    const double shown = std::sqrt(std::min(1.0, length)) / length;
    x *= shown, y *= shown;
  }
  const float reach = kRadius - kDotRadius - 2;
  const engine::Vec2 dot{centre.x + static_cast<float>(x) * reach, centre.y + static_cast<float>(y) * reach};
  fillDisc(renderer, dot, kDotRadius, kDot, opacity_);
}

}  // namespace host
