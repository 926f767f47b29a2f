#include "desktop/frame_clock.h"

#include <thread>

namespace desktop {

void sleepUntil(std::chrono::steady_clock::time_point when) { std::this_thread::sleep_until(when); }

}  // namespace desktop
