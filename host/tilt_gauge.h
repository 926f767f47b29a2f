// The hosts' sign of the tilt: a small bubble level beside the play area
// whose dot leans where the ball would roll, while the keys, the tilt
// table, the mouse or the stick tilt the phone (not a real motion sensor:
// the player feels that one); and, while the window's tilt table is on, its
// centre and the ring of its dead zone over the play area. Each host draws
// it after the scene (the window's ControlsOverlay, the page's
// web::LevelOverlay), so no dump or screenshot holds it.
#pragma once
#include <optional>

#include "engine/backend/renderer.h"
#include "engine/event/acceleration.h"
#include "engine/math/geometry.h"

namespace host {

class TiltGauge {
 public:
  struct Frame {
    // The play area in design units; none while no ball rolls.
    std::optional<engine::Rect> playArea;
    // What the controls read this frame, and whether a control (not the
    // level phone) gave it.
    engine::Acceleration reading;
    bool controlled = false;
    bool tableActive = false;
    // Share of half the play area the tilt table leaves level.
    double tableDeadZone = 0;
  };

  // The state after a frame of dt seconds.
  void update(const Frame& frame, double dt);
  void draw(engine::Renderer& renderer) const;
  // How much of the bubble level shows, 0 (none) to 1.
  float opacity() const { return opacity_; }

 private:
  Frame frame_;
  float opacity_ = 0;
  double sinceControlled_ = 1e9;
};

// Shapes drawn as rows of rectangles, for the window's own marks.
void fillDisc(engine::Renderer& renderer, engine::Vec2 centre, float radius, const engine::Color4B& colour,
              float alpha);
void fillRing(engine::Renderer& renderer, engine::Vec2 centre, float outer, float inner,
              const engine::Color4B& colour, float alpha);

}  // namespace host
