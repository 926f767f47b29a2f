/*
 * Scales every sample to g at once, using the guessed sign until enough clear samples have fixed
 * it for good.
 */
#include "web/motion_reading.h"

#include <cmath>

namespace web {
namespace {

constexpr double kStandardGravity = 9.80665;

}  // namespace

engine::Acceleration MotionReading::toReading(double x, double y, double z) {
  if (!decided_ && std::isfinite(y + z) && std::fabs(y + z) >= kClearPull) {
    pull_ += y + z;
    // The eighth clear sample is itself already converted by the sum's sign.
    if (++samples_ == kDecidingSamples) {
      convention_ = pull_ > 0 ? Convention::Standard : Convention::Inverted;
      decided_ = true;
    }
  }
  const double toEngine = (convention_ == Convention::Standard ? -1.0 : 1.0) / kStandardGravity;
  engine::Acceleration reading;
  reading.x = std::isfinite(x) ? x * toEngine : 0;
  reading.y = std::isfinite(y) ? y * toEngine : 0;
  // A z that isn't finite reads as lying flat.
  reading.z = std::isfinite(z) ? z * toEngine : -1;
  return reading;
}

}  // namespace web
