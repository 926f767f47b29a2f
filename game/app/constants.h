// App-wide constants.
#pragma once
#include "engine/math/geometry.h"

namespace tindrakel {

// Base of the design resolution; multiplied by the asset ratio (1 or 2).
inline constexpr engine::Size DESIGN_RESOLUTION_SIZE{640, 960};
// Appended to every sound name by the app manager.
inline constexpr const char* SOUND_FILE_EXTENSION = ".ogg";
// The TrueType font of every text label.
inline constexpr const char* FONT_FILE_NAME = "rounded-x-mplus-1m-medium.ttf";
// Shown by the title and compared with the server's latest version.
inline constexpr float APP_VERSION = 1.5f;

}  // namespace tindrakel
