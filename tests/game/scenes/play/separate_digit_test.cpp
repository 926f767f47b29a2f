/*
 * Checks how a number is split into four decimal places and how a place is turned into the file
 * name of its digit picture. Both tests build a SeparateDigit and query it, including numbers
 * outside 0 to 9999.
 */
#include "game/scenes/play/separate_digit.h"

#include <gtest/gtest.h>

namespace {

using tindrakel::Scale;
using tindrakel::SeparateDigit;

// The places are quotients and remainders: 407 gives 0, 4, 0 and 7. Nothing is clamped, so 12345
// leaves 12 in the thousands place, and the original number stays readable through getNumber.
TEST(SeparateDigitTest, SplitsIntoThousandsHundredsTensAndOnes) {
  struct Case {
    int number;
    int thousands, hundreds, tens, ones;
  };
  for (const Case& c : {Case{0, 0, 0, 0, 0}, Case{9, 0, 0, 0, 9}, Case{10, 0, 0, 1, 0}, Case{999, 0, 9, 9, 9},
                        Case{1000, 1, 0, 0, 0}, Case{9999, 9, 9, 9, 9}, Case{407, 0, 4, 0, 7},
                        // The thousands place keeps the whole quotient.
                        Case{12345, 12, 3, 4, 5},
                        // Below 10 the number goes whole into the ones place.
                        Case{-7, 0, 0, 0, -7}}) {
    SCOPED_TRACE(c.number);
    const SeparateDigit digits(c.number);
    EXPECT_EQ(digits.getNumber(), c.number);
    EXPECT_EQ(digits.getOrder1000(), c.thousands);
    EXPECT_EQ(digits.getOrder100(), c.hundreds);
    EXPECT_EQ(digits.getOrder10(), c.tens);
    EXPECT_EQ(digits.getOrder1(), c.ones);
  }
}

// A name is "num", the value of the place and a suffix for the size. Values beyond one digit go in
// unchanged, as num12.png and num-7.png show.
TEST(SeparateDigitTest, NamesTheFrameOfEachPlaceAtEachSize) {
  const SeparateDigit digits(407);
  EXPECT_EQ(digits.getOrder100ImgName(Scale::Normal), "num4.png");
  EXPECT_EQ(digits.getOrder10ImgName(Scale::Double), "num0_2x.png");
  EXPECT_EQ(digits.getOrder1ImgName(Scale::Half), "num7_05x.png");
  EXPECT_EQ(digits.getOrder1000ImgName(Scale::Normal), "num0.png");
  // Asking twice changes nothing.
  EXPECT_EQ(digits.getOrder1ImgName(Scale::Half), "num7_05x.png");

  EXPECT_EQ(SeparateDigit(12345).getOrder1000ImgName(Scale::Normal), "num12.png");
  EXPECT_EQ(SeparateDigit(-7).getOrder1ImgName(Scale::Normal), "num-7.png");
  // Every size but normal and double is the half size.
  EXPECT_EQ(SeparateDigit(3).getOrder1ImgName(static_cast<Scale>(5)), "num3_05x.png");
  EXPECT_EQ(SeparateDigit(3).getOrder1ImgName(static_cast<Scale>(5)),
            SeparateDigit(3).getOrder1ImgName(Scale::Half));
}

}  // namespace
