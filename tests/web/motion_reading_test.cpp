// The browser's devicemotion samples as the engine's accelerometer reading,
// under both sign conventions, and how the first samples decide which one
// the browser uses.
#include "web/motion_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using web::MotionReading;
using Convention = MotionReading::Convention;

// Standard gravity in metres per second squared; the expected readings are multiples of it.
constexpr double kG = 9.80665;

struct Sample {
  double x, y, z;
};

// Feeds a sample to one reader and its negation to the other, and expects both to give the sample
// divided by kG with every sign flipped: x = -kG / 2 reads as 0.5, z = kG as -1.
TEST(MotionReadingTest, EachConventionTurnsItsSamplesIntoTheSameReading) {
  struct Case {
    std::string name;
    Sample standard;  // as the standard reports it; the inverted browser reports the negation
    double x, y, z;   // the engine's reading in g
  };
  // The dipped cases tilt by 30 degrees: the sine is 0.5 and the cosine is the root of 0.75, so
  // the pull keeps a length of 1 g.
  const Case cases[] = {
      {"lying flat, screen up", {0, 0, kG}, 0, 0, -1},
      {"right edge dipped", {-kG / 2, 0, kG * std::sqrt(0.75)}, 0.5, 0, -std::sqrt(0.75)},
      {"top edge dipped", {0, -kG / 2, kG * std::sqrt(0.75)}, 0, 0.5, -std::sqrt(0.75)},
      {"held upright", {0, kG, 0}, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New readers for each case, so that samples of one case cannot add up with those of another
    // toward a decision.
    MotionReading standard(Convention::Standard);
    MotionReading inverted(Convention::Inverted);
    const engine::Acceleration a = standard.toReading(c.standard.x, c.standard.y, c.standard.z);
    const engine::Acceleration b = inverted.toReading(-c.standard.x, -c.standard.y, -c.standard.z);
    for (const engine::Acceleration& reading : {a, b}) {
      EXPECT_NEAR(reading.x, c.x, 1e-9);
      EXPECT_NEAR(reading.y, c.y, 1e-9);
      EXPECT_NEAR(reading.z, c.z, 1e-9);
    }
  }
}

// Each row feeds its samples to a new reader and checks both the convention in force and whether
// it is final. In every row that decides, the guess is the opposite of the expected result, so
// keeping the guess would fail.
TEST(MotionReadingTest, TheFirstClearSamplesDecideTheConvention) {
  const Sample standardFlat{0, 0, kG};
  const Sample invertedFlat{0, 0, -kG};
  const Sample unclear{0, 1, 2};  // y + z under the clear pull: it decides nothing
  struct Case {
    std::string name;
    Convention guess;
    std::vector<Sample> samples;
    Convention convention;
    bool decided;
  };
  // One sample short of the decision, to pin the exact count.
  const std::vector<Sample> sevenStandard(MotionReading::kDecidingSamples - 1, standardFlat);
  const std::vector<Sample> eightStandard(MotionReading::kDecidingSamples, standardFlat);
  const std::vector<Sample> eightInverted(MotionReading::kDecidingSamples, invertedFlat);
  // Holds just enough clear samples, but never two in a row: an unclear one between them must not
  // start the count again.
  std::vector<Sample> unclearBetween;
  for (int i = 0; i < MotionReading::kDecidingSamples; ++i) {
    unclearBetween.push_back(unclear);
    unclearBetween.push_back(standardFlat);
  }
  // Five standard and three inverted: the sum of the pull decides.
  std::vector<Sample> mostlyStandard(5, standardFlat);
  // Five pulls of +kG and three of -kG leave +2 kG, so the standard convention wins although the
  // latest samples point the other way.
  mostlyStandard.insert(mostlyStandard.end(), 3, invertedFlat);
  const Case cases[] = {
      {"no sample keeps the guess", Convention::Inverted, {}, Convention::Inverted, false},
      {"seven are not yet enough", Convention::Inverted, sevenStandard, Convention::Inverted, false},
      {"eight standard ones overrule an inverted guess", Convention::Inverted, eightStandard,
       Convention::Standard, true},
      {"eight inverted ones overrule a standard guess", Convention::Standard, eightInverted,
       Convention::Inverted, true},
      {"unclear samples do not count", Convention::Inverted, unclearBetween, Convention::Standard, true},
      {"the sum of the pull decides", Convention::Inverted, mostlyStandard, Convention::Standard, true},
      {"only unclear samples leave it undecided", Convention::Standard, std::vector<Sample>(20, unclear),
       Convention::Standard, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotionReading reading(c.guess);
    // The readings are ignored here; the calls matter because toReading also gathers the evidence
    // for the decision.
    for (const Sample& s : c.samples) reading.toReading(s.x, s.y, s.z);
    EXPECT_EQ(reading.convention(), c.convention);
    EXPECT_EQ(reading.decided(), c.decided);
  }
}

TEST(MotionReadingTest, ADecidedConventionStaysWhateverFollows) {
  MotionReading reading(Convention::Inverted);
  // Starts from the opposite guess, so the assertion below shows that a decision was really made.
  for (int i = 0; i < MotionReading::kDecidingSamples; ++i) reading.toReading(0, 0, kG);
  ASSERT_EQ(reading.convention(), Convention::Standard);
  // Three times as many opposite samples as decided it: if they still counted, both a new round
  // and a running sum would turn the convention around.
  for (int i = 0; i < 3 * MotionReading::kDecidingSamples; ++i) reading.toReading(0, 0, -kG);
  EXPECT_EQ(reading.convention(), Convention::Standard);
  // Read the standard way now: the browser's inverted-looking sample is a face-down phone.
  EXPECT_NEAR(reading.toReading(0, 0, -kG).z, 1, 1e-9);
}

// Not-a-number and infinite values both stand for a missing axis. The exact comparisons hold
// because a missing axis gives a fixed value, not a computed one.
TEST(MotionReadingTest, AMissingAxisReadsAsLyingFlatAndDecidesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  MotionReading reading(Convention::Standard);
  const engine::Acceleration none = reading.toReading(nan, nan, nan);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
  EXPECT_EQ(none.z, -1);
  // Each axis is replaced on its own: the valid x still reads as 0.5, while y falls back to 0 and
  // z to -1.
  const engine::Acceleration partly = reading.toReading(-kG / 2, inf, nan);
  EXPECT_NEAR(partly.x, 0.5, 1e-9);
  EXPECT_EQ(partly.y, 0);
  EXPECT_EQ(partly.z, -1);
  // Samples whose y or z is missing never count toward the decision.
  for (int i = 0; i < 3 * MotionReading::kDecidingSamples; ++i) reading.toReading(0, nan, -kG);
  // Every sample in the loop had a full pull on z, so counting z alone would have decided long
  // before this.
  EXPECT_FALSE(reading.decided());
}

}  // namespace
