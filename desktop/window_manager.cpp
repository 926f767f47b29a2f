#include "desktop/window_manager.h"

#include <SDL_syswm.h>

#include "engine/backend/shared_library.h"
#include "engine/core/log.h"

namespace desktop {
namespace {

// libX11 is opened when a window first goes full screen, not linked: SDL
// itself loads it only when it runs on X11.
struct X11Functions {
  decltype(&XInternAtom) internAtom = nullptr;
  decltype(&XGetWindowProperty) getWindowProperty = nullptr;
  decltype(&XFree) free = nullptr;
  decltype(&XDefaultRootWindow) defaultRootWindow = nullptr;
  decltype(&XSetErrorHandler) setErrorHandler = nullptr;
  decltype(&XSync) sync = nullptr;
};

const X11Functions* x11Functions() {
  static const X11Functions* const functions = []() -> const X11Functions* {
    static const engine::SharedLibrary library("libX11.so.6", "full screen is left to SDL");
    static X11Functions found;
    const bool resolved = library.isOpen() && library.resolve("XInternAtom", found.internAtom) &&
                          library.resolve("XGetWindowProperty", found.getWindowProperty) &&
                          library.resolve("XFree", found.free) &&
                          library.resolve("XDefaultRootWindow", found.defaultRootWindow) &&
                          library.resolve("XSetErrorHandler", found.setErrorHandler) &&
                          library.resolve("XSync", found.sync);
    return resolved ? &found : nullptr;
  }();
  return functions;
}

// A window manager that died leaves its check window's id behind: asking
// that window is an X error, which must not end the game.
int ignoreError(Display*, XErrorEvent*) { return 0; }

// The window that `owner`'s _NET_SUPPORTING_WM_CHECK names, or 0.
Window checkWindow(const X11Functions& x, Display* display, Window owner, Atom check) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  if (x.getWindowProperty(display, owner, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left,
                          &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data)
    named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) x.free(data);
  return named;
}

}  // namespace

bool windowManagerRuns(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  const X11Functions* x = x11Functions();
  if (!x) return true;
  Display* display = info.info.x11.display;
  const Atom check = x->internAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Window root = x->defaultRootWindow(display);
  x->sync(display, False);
  auto* const earlier = x->setErrorHandler(ignoreError);
  const Window child = checkWindow(*x, display, root, check);
  const bool runs = child != 0 && checkWindow(*x, display, child, check) == child;
  x->sync(display, False);
  x->setErrorHandler(earlier);
  if (!runs) engine::logf("No window manager runs; full screen is made by hand.");
  return runs;
}

}  // namespace desktop
