// One accelerometer sample in g: x to the right, y up the screen.
#pragma once

namespace engine {

struct Acceleration {
  double x = 0, y = 0, z = 0;
  double timestamp = 0;
};

}  // namespace engine
