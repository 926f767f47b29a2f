#include "web/level_overlay.h"

namespace web {

void LevelOverlay::update(const host::AppHooks& hooks, bool listening, const WebTilt& tilt, double dt) {
  host::TiltGauge::Frame frame;
  if (listening) frame.playArea = hooks.playArea();
  frame.reading = tilt.sample();
  frame.controlled = tilt.controlled() && (frame.reading.x != 0 || frame.reading.y != 0);
  gauge_.update(frame, dt);
}

}  // namespace web
