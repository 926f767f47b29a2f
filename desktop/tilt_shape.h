// How desktop controls become a phone's accelerometer reading, as pure
// arithmetic (the SDL side is tilt_input.h). Readings follow the engine's
// axes in g: x > 0 when the right edge dips (the ball rolls right), y > 0
// when the top edge dips, z = -1 lying flat, screen up.
#pragma once
#include <cmath>

namespace desktop {

// The strongest tilt any desktop control gives, in g (about 50 degrees).
inline constexpr double kTiltLimit = 0.75;

// z of a device held still at tilt (x, y): gravity shared among the axes.
inline double restingZ(double x, double y) { return -std::sqrt(std::fmax(0.0, 1.0 - x * x - y * y)); }

// One axis of key tilt. Held, it grows toward the limit (after first easing
// out of a tilt the other way); released, it eases back to level.
struct KeyTiltShape {
  double growthPerSecond = 1.0;  // g per second held
  double limit = kTiltLimit;
  double easeSeconds = 0.12;  // time constant of the return to level
};

// direction: -1, 0 or +1.
double shapeKeyAxis(double value, int direction, double dt, const KeyTiltShape& shape = {});

// A stick or a drag offset in [-1, 1] per axis (y > 0 up) -> tilt: a dead
// zone at the centre, the rest stretched to the limit, the length capped.
struct Tilt2 {
  double x = 0, y = 0;
};
Tilt2 offsetToTilt(double x, double y, double deadZone);

// A gamepad accelerometer (m/s², SDL's axes: +x right, +y up out of the
// face, +z toward the player) -> the reading of a phone lying where the pad
// lies, its top edge pointing away from the player.
struct Reading {
  double x = 0, y = 0, z = -1;
};
Reading gamepadAccelToReading(const float accel[3]);

}  // namespace desktop
