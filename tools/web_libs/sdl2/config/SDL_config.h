/* SDL's own configuration for emscripten, less what the game never uses in
 * a browser: game controllers and joysticks (with their mapping table),
 * haptics, the battery report, the disk audio driver and more (below). Found before SDL's
 * own SDL_config.h when SDL itself compiles; programs see SDL's headers
 * unchanged, and the functions of a subsystem left out report it missing. */
#ifndef SDL_config_h_
#define SDL_config_h_

#include "SDL_platform.h"
#include "SDL_config_emscripten.h"

#undef SDL_JOYSTICK_EMSCRIPTEN
#define SDL_JOYSTICK_DISABLED 1
#undef SDL_POWER_EMSCRIPTEN
#define SDL_POWER_DISABLED 1
#undef SDL_AUDIO_DRIVER_DISK

/* The game draws through WebGL only: no software renderer (SDL's fallback
 * without WebGL, where the game could not run at speed anyway), no YUV
 * textures and no run-length-encoded colour keys. */
#define SDL_VIDEO_RENDER_SW 0
#define SDL_HAVE_YUV 0
#define SDL_HAVE_RLE 0

#endif /* SDL_config_h_ */
