// The window's icon. The game's pictures hold no icon of their own, so the
// window shows the play screen's blue ball, cut from the sharpest sheet.
#pragma once
#include <SDL.h>

#include <string>

namespace desktop {

// The ball as an RGBA surface (the caller frees it), or null with the reason.
SDL_Surface* loadWindowIcon(const std::string& assetsDir, std::string& reason);

}  // namespace desktop
