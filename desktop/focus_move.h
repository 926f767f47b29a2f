// Where the keys move the focus among a screen's buttons: Tab and Shift+Tab
// go round them in their order, the arrows to the nearest button that way.
#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/math/geometry.h"

namespace desktop {

enum class FocusStep { Next, Previous, Up, Down, Left, Right };

// The button the step lands on, from the focused one (none: from before
// the first, so Next lands on the first and Previous on the last). An
// arrow with no button that way stays put. `boxes` are in design units
// (y grows upward); none when there are no buttons.
std::optional<size_t> moveFocus(const std::vector<engine::Rect>& boxes, std::optional<size_t> from,
                                FocusStep step);

}  // namespace desktop
