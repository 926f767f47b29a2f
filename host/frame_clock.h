// Waiting for real time between automation frames. Each host links its own
// definition: the desktop sleeps the thread; the web host yields to the
// browser, which must run its event loop for a network answer to arrive.
#pragma once
#include <chrono>

namespace host {

void sleepUntil(std::chrono::steady_clock::time_point when);

}  // namespace host
