// Whether a window manager looks after the window. SDL's full screen only
// asks one to make the window screen-sized; on a bare X server nobody
// answers, SDL believes the window is as big as the screen while X keeps it
// at its old size, and the frame stays black. Without one the window is made
// full screen by hand.
#pragma once
#include <SDL.h>

namespace desktop {

// False only on X11 with no window manager announced on the root window
// (no _NET_SUPPORTING_WM_CHECK pointing at a window that names itself);
// true on every other video driver, which place windows themselves.
bool windowManagerRuns(SDL_Window* window);

}  // namespace desktop
