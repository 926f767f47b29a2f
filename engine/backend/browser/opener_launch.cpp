// The browser as the system's opener: a new browsing context that gets no
// handle on this page (noopener).
#include "engine/backend/opener_launch.h"

#include <emscripten.h>

namespace engine {
namespace {

EM_JS(void, tk_open_window, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

}  // namespace

// With noopener, window.open answers null even when it opened the page, so
// there is no failure to tell.
bool launchOpener(const std::string& url) {
  tk_open_window(url.c_str());
  return true;
}

}  // namespace engine
