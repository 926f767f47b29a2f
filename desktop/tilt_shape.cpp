#include "desktop/tilt_shape.h"

#include <algorithm>

namespace desktop {
namespace {

constexpr double kStandardGravity = 9.80665;  // m/s² per g
constexpr double kLevel = 1e-4;               // below this a tilt is level

}  // namespace

double shapeKeyAxis(double value, int direction, double dt, const KeyTiltShape& shape) {
  const bool opposing = direction != 0 && value * direction < 0;
  if (direction == 0 || opposing) {
    value *= std::exp(-dt / shape.easeSeconds);
    if (std::fabs(value) < kLevel) value = 0;
  }
  if (direction != 0)
    value = std::clamp(value + direction * shape.growthPerSecond * dt, -shape.limit, shape.limit);
  return value;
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

}  // namespace desktop
