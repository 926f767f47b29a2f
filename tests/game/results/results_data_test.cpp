/*
 * Checks that ASCII underscores in a team name become full-width ones, so that the name adds no
 * separators to a stored record.
 */
#include "game/results/results_data.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplaceLowLinesTest, EveryAsciiLowLineBecomesTheFullWidthOne) {
  struct Case {
    const char* name;
    const char* safe;
  };
  for (const Case& c : {Case{"", ""}, Case{"Super Team", "Super Team"}, Case{"__x__", "＿＿x＿＿"},
                        Case{"a_b_c", "a＿b＿c"}, Case{"チーム＿_", "チーム＿＿"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tindrakel::replaceLowLines(c.name), c.safe);
  }
}

TEST(ReplaceLowLinesTest, ASafeNameMakesARecordOfThreeFields) {
  // A record reading a_b_004_000350 would split into four fields, one more than a record has.
  tindrakel::ResultsData row{tindrakel::replaceLowLines("a_b"), 4, 350};
  tindrakel::ResultsData read;
  ASSERT_TRUE(tindrakel::parseResultsRecord(tindrakel::formatResultsRecord(row), read));
  EXPECT_EQ(read.teamName, "a＿b");
  EXPECT_EQ(read.players, 4);
  EXPECT_EQ(read.score, 350);
}

}  // namespace
