// How desktop controls become a phone's accelerometer reading, as pure
// arithmetic (the SDL side is tilt_input.h). Readings follow the engine's
// axes in g: x > 0 when the right edge dips (the ball rolls right), y > 0
// when the top edge dips, z = -1 lying flat, screen up.
#pragma once
#include <cmath>

namespace host {

// The strongest tilt the stick and the mouse give, in g (about 50 degrees).
inline constexpr double kTiltLimit = 0.75;

// The tilt a held arrow key gives its axis, in g (about 20 degrees). Held,
// the phone stays at it; released, it lies level at once, so the ball keeps
// the speed it has and a short press the other way takes that speed off.
// Strong enough that a press of under a second stops a ball running at 100
// units a second at the slowest level, small enough that one sample at the
// fastest level changes the speed by about 6 units a second.
inline constexpr double kKeyTilt = 0.35;

// z of a device held still at tilt (x, y): gravity shared among the axes.
inline double restingZ(double x, double y) { return -std::sqrt(std::fmax(0.0, 1.0 - x * x - y * y)); }

// A phone's sensor samples at a fixed rate, whatever the display does: 60
// samples a second of game time.
inline constexpr double kSampleSeconds = 1.0 / 60;

class SampleClock {
 public:
  // How many samples fall in a frame of dt seconds (0 to a few; frames of
  // exactly 1/60 s, as float or double, give one each).
  int samplesIn(double dt);

 private:
  double sinceLast_ = 0;
};

// A stick or a pointer offset in [-1, 1] per axis (y > 0 up) -> tilt: a
// dead zone at the centre, the rest stretched to the limit, the length capped.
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

}  // namespace host
