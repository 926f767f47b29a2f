/*
 * Checks the points, the completed count and the all-completed flag that GameScore works out from
 * a list of mission results, the number of missions, the seconds left and the level. Each row of
 * the table at the end becomes one test, which builds a score and compares its three getters with
 * the expected values. No state is shared between rows.
 */
#include "game/session/game_score.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tindrakel::GameResult;
using tindrakel::GameScore;

constexpr GameResult N = GameResult::NotPlayed;
constexpr GameResult C = GameResult::Completed;
constexpr GameResult F = GameResult::Failed;
constexpr GameResult T = GameResult::TimeOver;

struct ScoreCase {
  const char* name;
  std::vector<GameResult> results;
  int missions;
  float timeLeft;
  int level;
  int completed;
  bool allCompleted;
  int32_t points;
};

class GameScoreTest : public testing::TestWithParam<ScoreCase> {};

TEST_P(GameScoreTest, CountsMissionsTimeBonusAndLevel) {
  const ScoreCase& c = GetParam();
  // The missions are passed apart from the results because the two may differ in length, and the
  // mission count decides how many results matter.
  const GameScore score(c.results, c.missions, c.timeLeft, c.level);
  EXPECT_EQ(score.completed(), c.completed);
  EXPECT_EQ(score.allCompleted(), c.allCompleted);
  EXPECT_EQ(score.points(), c.points);
}

// The rows follow one sum: 10 for each completed mission, 5 for each second left with the fraction
// dropped, 100 if every mission was completed, and 10 for each level. A failure among three
// missions at level 3 with 42.5 s left gives 20 + 212 + 0 + 30 = 262.
INSTANTIATE_TEST_SUITE_P(
    Games, GameScoreTest,
    testing::Values(
        // 30 + 212 + 100 + 30
        ScoreCase{"AllThreeCompleted", {C, C, C}, 3, 42.5f, 3, 3, true, 372},
        // 10 + 0 + 0 + 20
        ScoreCase{"TimeRanOutInTheSecond", {C, T, T}, 3, 0, 2, 1, false, 30},
        ScoreCase{"AFailureInTheMiddleCostsTheBonus", {C, F, C}, 3, 42.5f, 3, 2, false, 262},
        // 5 × 0.19 = 0.95 is truncated to 0.
        ScoreCase{"TheTimeBonusIsTruncated", {C}, 1, 0.19f, 1, 1, true, 120},
        // 5 × 1.4 in single precision is 7 (in double precision 6.9999999, which truncates to 6).
        ScoreCase{"TheTimeBonusIsSinglePrecision", {C}, 1, 1.4f, 1, 1, true, 127},
        // Likewise 5 × 2.8 is 14, not 13.
        ScoreCase{"TheTimeBonusIsSinglePrecisionWithAFailure", {C, F}, 2, 2.8f, 2, 1, false, 44},
        // 100 + 1500 + 100 + 50: the most a game can score.
        ScoreCase{"TenMissionsWithTheFullPoolAtLevelFive", std::vector<GameResult>(10, C), 10, 300, 5, 10,
                  true, 1750},
        // Entries past the game's missions are not read; missing ones count as not completed.
        ScoreCase{"OnlyTheGamesMissionsCount", {C, C, F}, 2, 0, 1, 2, true, 130},
        ScoreCase{"AMissingEntryIsNotCompleted", {C}, 2, 0, 1, 1, false, 20},
        ScoreCase{"NotPlayedIsNotCompleted", {N, C}, 2, 10, 4, 1, false, 100}),
    [](const testing::TestParamInfo<ScoreCase>& info) { return info.param.name; });

}  // namespace
