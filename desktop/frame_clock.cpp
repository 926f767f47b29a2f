/*
 * Blocks the calling thread until a moment on the steady clock.
 */
#include "host/frame_clock.h"

#include <thread>

namespace host {

void sleepUntil(std::chrono::steady_clock::time_point when) { std::this_thread::sleep_until(when); }

}  // namespace host
