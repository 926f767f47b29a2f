#include "web/level_overlay.h"

namespace web {

void LevelOverlay::update(const host::AppHooks& hooks, bool listening, const WebTilt& tilt, double dt) {
  host::TiltGauge::Frame frame;
  frame.reading = tilt.sample();
  frame.controlled = tilt.controlled() && (frame.reading.x != 0 || frame.reading.y != 0);
  // The play area is looked up only while the level shows or is about to:
  // a phone tilted by its motion sensor draws its frames with no heap
  // allocation, and the look-up makes one (a node name longer than the
  // web's short-string room).
  if (listening && (frame.controlled || gauge_.opacity() > 0)) frame.playArea = hooks.playArea();
  gauge_.update(frame, dt);
}

}  // namespace web
