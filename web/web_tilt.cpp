#include "web/web_tilt.h"

#include "desktop/tilt_shape.h"

namespace web {
namespace {

// As the desktop window's mouse tilt.
constexpr double kDragDeadZone = 0.04;

engine::Acceleration flatReadingOf(desktop::Tilt2 tilt) {
  return {tilt.x, tilt.y, desktop::restingZ(tilt.x, tilt.y), 0};
}

}  // namespace

void WebTilt::motion(double x, double y, double z) {
  sensor_ = motion_.toReading(x, y, z);
  sensed_ = true;
}

engine::Acceleration WebTilt::sample(double dt) {
  // Keys are shaped every frame, so a released key keeps easing back.
  keyX_ = desktop::shapeKeyAxis(keyX_, keyDirectionX_, dt);
  keyY_ = desktop::shapeKeyAxis(keyY_, keyDirectionY_, dt);
  if (keyX_ != 0 || keyY_ != 0) return flatReadingOf({keyX_, keyY_});
  if (dragging_) return flatReadingOf(desktop::offsetToTilt(dragX_, dragY_, kDragDeadZone));
  if (sensed_) return sensor_;
  return {0, 0, -1, 0};
}

}  // namespace web
