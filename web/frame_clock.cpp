// The web host's wait between automation frames: the program yields to the
// browser (asyncify unwinds the call stack and resumes it), so a fetch that
// is under way can deliver its answer meanwhile.
#include "host/frame_clock.h"

#include <emscripten.h>

namespace host {

void sleepUntil(std::chrono::steady_clock::time_point when) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
  emscripten_sleep(static_cast<unsigned>(left.count() > 0 ? left.count() : 0));
}

}  // namespace host
