// Heavier text from a face's own glyphs: every stroke of a drawn line grown
// by a few pixels on each side, as the pictures thicken their headings.
#pragma once
#include "engine/backend/text_rasteriser.h"

namespace engine {

// The coverage grown by `radius` pixels all round, by a disc, so corners
// stay round: the picture becomes 2 * radius wider and taller. A radius of
// 0 or less leaves it as it is.
void thickenCoverage(LineCoverage& coverage, int radius);

}  // namespace engine
