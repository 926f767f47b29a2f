/*
 * Keeps the latest state of each tilt source and picks one reading from them. sample changes
 * nothing, so a frame's time counts towards a held key only if advance runs first.
 */
#include "web/web_tilt.h"

#include "host/tilt_shape.h"

namespace web {
namespace {

// As the desktop window's mouse tilt.
constexpr double kDragDeadZone = 0.04;

engine::Acceleration flatReadingOf(host::Tilt2 tilt) {
  return {tilt.x, tilt.y, host::restingZ(tilt.x, tilt.y), 0};
}

}  // namespace

void WebTilt::motion(double x, double y, double z) {
  sensor_ = motion_.toReading(x, y, z);
  sensed_ = true;
}

void WebTilt::keys(int x, int y) {
  // Reporting the same direction again keeps the time already held.
  if (x != keyDirectionX_) heldX_ = 0;
  if (y != keyDirectionY_) heldY_ = 0;
  keyDirectionX_ = x;
  keyDirectionY_ = y;
}

void WebTilt::advance(double dt) {
  if (keyDirectionX_ != 0) heldX_ += dt;
  if (keyDirectionY_ != 0) heldY_ += dt;
}

engine::Acceleration WebTilt::sample() const {
  // Keys outrank the drag, and the drag outranks the sensor.
  if (keyDirectionX_ != 0 || keyDirectionY_ != 0)
    return flatReadingOf({keyDirectionX_ * host::keyTiltAfter(heldX_, false),
                          keyDirectionY_ * host::keyTiltAfter(heldY_, false)});
  if (dragging_) return flatReadingOf(host::offsetToTilt(dragX_, dragY_, kDragDeadZone));
  if (sensed_) return sensor_;
  return {0, 0, -1, 0};
}

}  // namespace web
