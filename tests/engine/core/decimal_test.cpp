/*
 * Checks the engine's decimal reader and writer against the standard charconv rules. Reading is
 * table-driven: a row gives a text, the characters consumed and the value, and a refused text must
 * yield a null stop and leave the output alone. Writing is compared string by string with
 * std::to_chars, first on hand-picked edge values, then on a fixed random sequence. Both
 * directions are tried for double and float, since the two round and overflow at different limits.
 */
#include "engine/core/decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

struct Case {
  const char* text;
  int used;  // characters read; -1: no number
  double value;
};

// std::from_chars' general format, which the sheets and scripts were read with.
const Case kCases[] = {
    {"1.5", 3, 1.5},  {"-0.25e2x", 7, -25}, {"1e", 1, 1},
    {"1e+", 1, 1},    {"2E-1}", 4, 0.2},    {".5", 2, 0.5},
    {"5.", 2, 5},     {"0x10", 1, 0},       {"007", 3, 7},
    {"1e-999", 6, 0}, {"-0", 2, -0.0},      {"+1", -1, 0},
    {" 1", -1, 0},    {".", -1, 0},         {"-", -1, 0},
    {"e5", -1, 0},    {"inf", -1, 0},       {"nan", -1, 0},
    {"1e999", -1, 0}, {"", -1, 0},          {"0.1000000000000000055511151231257827", 36, 0.1},
};

TEST(DecimalTest, ReadsTheGrammarOfFromCharsAndStopsWhereTheNumberEnds) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const char* end = c.text + std::strlen(c.text);
    // No row expects 42, so a refused text that still wrote to the output shows up.
    double value = 42;
    const char* stop = engine::readDecimal(c.text, end, value);
    if (c.used < 0) {
      EXPECT_EQ(stop, nullptr);
      EXPECT_EQ(value, 42);  // unchanged
      continue;
    }
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop - c.text, c.used);
    EXPECT_EQ(value, c.value);
    // -0.0 == 0.0 holds, so only the sign bit tells whether "-0" kept its minus.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value));
  }
}

TEST(DecimalTest, ReadsAFloatRoundedToTheNearestFloatAndKeepsToTheGivenEnd) {
  const std::string text = "0.1,2";
  float value = 0;
  const char* stop = engine::readDecimal(text.data(), text.data() + 3, value);
  ASSERT_EQ(stop, text.data() + 3);
  EXPECT_EQ(value, 0.1f);
  // The end bounds the number even where the text goes on with digits.
  stop = engine::readDecimal(text.data(), text.data() + 2, value);
  // With two characters the text is "0.", which reads as zero with the point consumed, like "5."
  // in the table.
  ASSERT_EQ(stop, text.data() + 2);
  EXPECT_EQ(value, 0.0f);
  const char* big = "3.5e38";
  EXPECT_EQ(engine::readDecimal(big, big + 6, value), nullptr);  // beyond a float
}

// This build's std::to_chars is the reference the web build cannot call.
template <typename T>
std::string toChars(T value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating null, so the length comes from result.ptr.
  return std::string(buffer, result.ptr);
}

TEST(DecimalTest, WritesWhatToCharsWritesForEdgesAndRandomValues) {
  const double doubles[] = {0.0,
                            -0.0,
                            0.1,
                            100,
                            1e20,
                            1e21,
                            123456789012345680.0,
                            1e-5,
                            1.5e-7,
                            0.000123,
                            1.0 / 3,
                            2.0 / 3,
                            60,
                            16.6667,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(),
                            9007199254740993.0,
                            5e-324,
                            1.7976931348623157e308};
  for (double value : doubles) EXPECT_EQ(engine::shortestDecimal(value), toChars(value)) << toChars(value);
  const float floats[] = {0.1f,  0.2f,          0.3f,           720,       1280, 0.5f,
                          1e-3f, 3.4028235e38f, 1.1754944e-38f, 16.666666f};
  for (float value : floats) EXPECT_EQ(engine::shortestDecimal(value), toChars(value)) << toChars(value);

  // The fixed seed makes a failing run repeatable.
  std::mt19937_64 random(20240607);
  int mismatches = 0;
  for (int i = 0; i < 50000; ++i) {
    uint64_t bits = random();
    double value;
    // Random bits taken as a double spread over the whole exponent range; patterns that form
    // infinity or NaN are skipped.
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    // The same bits give a float of modest size: a whole number from -500000 to 499999 divided by
    // a power of two from 2^0 to 2^31. A remainder of 500003 with the top five bits equal to 1
    // gives 3 / 2 = 1.5.
    float single =
        static_cast<float>(std::ldexp(static_cast<double>(bits % 1000000) - 500000, -(int)(bits >> 59)));
    if (engine::shortestDecimal(value) != toChars(value)) ++mismatches;
    if (engine::shortestDecimal(single) != toChars(single)) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
