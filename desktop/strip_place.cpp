/*
 * Picks the left bar when it is at least 200 pixels wide, else the bar below when the text fits
 * there with a 12-pixel margin above and under it, else the default place in the picture, with an
 * empty box.
 */
#include "desktop/strip_place.h"

namespace desktop {

StripPlace placeStrip(SDL_Point output, const SDL_Rect& shown, int belowHeight) {
  if (shown.x >= kStripSideWidth)
    return {StripPlace::Where::Beside,
            {kStripMargin, shown.y + kStripMargin, shown.x - 2 * kStripMargin, shown.h - 2 * kStripMargin}};
  const int below = output.y - (shown.y + shown.h);
  if (below >= belowHeight + 2 * kStripMargin)
    return {StripPlace::Where::Below,
            {kStripMargin, shown.y + shown.h + kStripMargin, output.x - 2 * kStripMargin,
             below - 2 * kStripMargin}};
  return {};
}

}  // namespace desktop
