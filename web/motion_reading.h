// The browser's devicemotion accelerationIncludingGravity (m/s², the
// device's axes: x to the right of the screen, y to its top, z out of it)
// as the engine's accelerometer reading: g, x > 0 when the right edge dips,
// y > 0 when the top edge dips, z = -1 lying flat with the screen up.
//
// The standard (and Android's Chrome) reports the force that holds the
// device up: lying flat, z = +9.81; right edge down, x < 0. The engine's
// reading is the opposite, so x, y and z all change sign. iOS's Safari has
// reported the other sign, the direction of gravity itself: flat, z = -9.81.
// Which convention a browser uses is read from its first samples: a player
// looking at the screen holds it face up or upright, so gravity's pull is
// toward the screen's back and bottom (standard: y + z > 0). Until then the
// browser's family decides.
#pragma once
#include "engine/event/acceleration.h"

namespace web {

class MotionReading {
 public:
  enum class Convention { Standard, Inverted };

  // The guess before any sample: Inverted for iOS's browsers.
  explicit MotionReading(Convention guess) : convention_(guess) {}

  // One devicemotion sample in m/s² -> the engine's reading in g.
  engine::Acceleration toReading(double x, double y, double z);

  Convention convention() const { return convention_; }
  bool decided() const { return decided_; }

  // Samples that decide the convention, and how clear their pull must be (in m/s²).
  static constexpr int kDecidingSamples = 8;
  static constexpr double kClearPull = 4.0;

 private:
  Convention convention_;
  bool decided_ = false;
  int samples_ = 0;
  double pull_ = 0;  // sum of y + z over the deciding samples
};

}  // namespace web
