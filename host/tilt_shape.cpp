#include "host/tilt_shape.h"

#include <algorithm>

namespace host {
namespace {

constexpr double kStandardGravity = 9.80665;  // m/s² per g
// A frame of 1/60 s in float is a little longer than 1/60 s; this much
// early counts as on time, so such frames give one sample each, never two.
constexpr double kSampleSlack = 1e-6;

}  // namespace

int SampleClock::samplesIn(double dt) {
  if (!(dt > 0)) return 0;
  sinceLast_ += dt;
  const int samples = static_cast<int>((sinceLast_ + kSampleSlack) / kSampleSeconds);
  sinceLast_ = std::max(0.0, sinceLast_ - samples * kSampleSeconds);
  return samples;
}

double keyTiltAfter(double heldSeconds, bool fine) {
  const double ramp = std::clamp(heldSeconds / kKeyRampSeconds, 0.0, 1.0);
  const double eased = ramp * ramp * (3 - 2 * ramp);  // no jolt where the lean starts or ends
  const double tilt = kKeyTapTilt + (kKeyTilt - kKeyTapTilt) * eased;
  return fine ? tilt * kKeyFineShare : tilt;
}

Tilt2 offsetToTilt(double x, double y, double deadZone) {
  double length = std::hypot(x, y);
  if (length <= deadZone || deadZone >= 1) return {};
  double strength = std::min(1.0, (length - deadZone) / (1 - deadZone));
  double scale = strength * kTiltLimit / length;
  return {x * scale, y * scale};
}

Reading gamepadAccelToReading(const float accel[3]) {
  // The phone's right is the pad's +x, its top the pad's -z, its screen
  // normal the pad's +y; a phone reports the reaction to gravity turned
  // round, so each axis changes sign against the direction it stands for.
  return {-accel[0] / kStandardGravity, accel[2] / kStandardGravity, -accel[1] / kStandardGravity};
}

}  // namespace host
