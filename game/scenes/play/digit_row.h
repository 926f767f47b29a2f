// A row of three digit pictures (hundreds, tens, ones) as the briefing and
// play screens show numbers: the first at a given place, each next one a
// gap to the right of the previous one.
#pragma once
#include <array>
#include <string>

#include "engine/core/ref_ptr.h"
#include "engine/math/geometry.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"
#include "game/scenes/play/separate_digit.h"

namespace tindrakel {

using DigitRow = std::array<engine::RefPtr<engine::Sprite>, 3>;
using DigitNames = std::array<std::string, 3>;

// Names "format" filled with first, first + 1, first + 2 ("mission%dSprt", 3).
DigitNames digitNames(const char* format, int first);

// Adds the row to parent; a missing frame ends the row early (null entries).
DigitRow addDigitRow(engine::Node* parent, int number, Scale scale, engine::Vec2 first, float gap,
                     const DigitNames& names);

// Shows number in an existing row; allocates nothing for 0 to 999.
void showDigits(const DigitRow& row, int number, Scale scale);

}  // namespace tindrakel
