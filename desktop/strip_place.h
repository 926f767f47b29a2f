// Where the window's strip of controls goes: beside the picture or below
// it, in the window's bars, when there is room (it then stays); else over
// the bottom of the picture, away from the header's timer and home
// button, fading after a few seconds. Pure arithmetic in window pixels.
#pragma once
#include <SDL.h>

namespace desktop {

struct StripPlace {
  enum class Where { Beside, Below, InPicture };
  Where where = Where::InPicture;
  SDL_Rect box{0, 0, 0, 0};  // Beside and Below: where the text goes
};

// The narrowest bar beside the picture that takes the strip, in pixels.
inline constexpr int kStripSideWidth = 200;
inline constexpr int kStripMargin = 12;

// A window of `output` pixels showing the picture at `shown`; the strip's
// text is `belowHeight` pixels high when laid across the whole window.
StripPlace placeStrip(SDL_Point output, const SDL_Rect& shown, int belowHeight);

}  // namespace desktop
