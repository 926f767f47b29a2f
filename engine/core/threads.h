#pragma once

#include <thread>

namespace engine {

// Whether this build can start threads: the web build without pthreads
// cannot, and does on the main thread what a worker would.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

// The cores left once the main thread has one of its own.
inline unsigned spareCores() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 1 ? cores - 1 : 0;
}

}  // namespace engine
