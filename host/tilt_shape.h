// How desktop controls become a phone's accelerometer reading, as pure
// arithmetic (the SDL side is tilt_input.h). Readings follow the engine's
// axes in g: x > 0 when the right edge dips (the ball rolls right), y > 0
// when the top edge dips, z = -1 lying flat, screen up.
#pragma once
#include <cmath>

namespace host {

// The strongest tilt the stick and the mouse give, in g (about 50 degrees).
inline constexpr double kTiltLimit = 0.75;

// The tilt of a held arrow key, in g: a tap nudges the phone by
// kKeyTapTilt; held on, it leans further over kKeyRampSeconds, smoothly, up
// to kKeyTilt (about 27 degrees), and stays there. Released, the phone lies
// level at once, so the ball keeps the speed it has and a tap the other way
// takes a little of it off. With the fine-control modifier (Shift) every
// key tilts kKeyFineShare as far, for parking the ball on a spot.
inline constexpr double kKeyTapTilt = 0.06;
inline constexpr double kKeyTilt = 0.45;
inline constexpr double kKeyRampSeconds = 0.4;
inline constexpr double kKeyFineShare = 0.3;
// The tilt of a key held `heldSeconds` (0 the moment it went down).
double keyTiltAfter(double heldSeconds, bool fine);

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
