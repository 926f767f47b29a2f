// Decimal numbers as text, the same on every standard library (the web's
// has no std::from_chars or std::to_chars for floating point).
//
// Reading follows std::from_chars in its general format: an optional '-',
// digits with an optional '.', an optional exponent; no blanks, no '+', no
// hexadecimal, no "inf" or "nan". Rounded to nearest.
//
// Writing follows std::to_chars without a format: the fewest significant
// digits that read back as the same value, written fixed or with an
// exponent, whichever is shorter (fixed on a tie), as in "0.1", "100",
// "1e+20", "-2.5e-07".
#pragma once
#include <string>

namespace engine {

// The end of the number that starts at begin, with its value; null (value
// unchanged) when none starts there or it is out of the type's range.
const char* readDecimal(const char* begin, const char* end, double& value);
const char* readDecimal(const char* begin, const char* end, float& value);

// Finite values only.
std::string shortestDecimal(double value);
std::string shortestDecimal(float value);

}  // namespace engine
