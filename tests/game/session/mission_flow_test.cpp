/*
 * Follows one mission through its states: begin starts a count-down, startPlay lets the clock run,
 * and tick, complete or burst ends play. The flow takes the mission number and the time pool from
 * the shared session, and an ending writes the result, the missions left and the remaining time
 * back to it. An ending call returns true once; later ones return false and record nothing.
 * Pausing blocks the endings until resume is given the state that pause returned.
 */
#include "game/session/mission_flow.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/engine_services.h"
#include "engine/platform/settings_store.h"
#include "game/session/game_settings_manager.h"

namespace {

using tindrakel::GameResult;
using tindrakel::GameSettingsManager;
using tindrakel::MissionFlow;
using Next = tindrakel::MissionFlow::Next;
using tindrakel::PlayState;

constexpr GameResult N = GameResult::NotPlayed;
constexpr GameResult C = GameResult::Completed;
constexpr GameResult F = GameResult::Failed;
constexpr GameResult T = GameResult::TimeOver;

class MissionFlowTest : public ::testing::Test {
 protected:
  engine::EngineServices services_;  // a fresh engine for each test
  void SetUp() override {
    engine::SettingsStore::shared().resetForTests();
    GameSettingsManager::setSeedSource([next = 1u]() mutable { return next++; });
  }
  void TearDown() override {
    GameSettingsManager::destroyInstance();
    GameSettingsManager::setSeedSource(nullptr);
    engine::SettingsStore::shared().resetForTests();
  }
  // A game for players at mission missionNo (1-based) with seconds in the
  // pool, and the flow of that mission in play.
  MissionFlow& playMission(int players, int missionNo, float seconds) {
    GameSettingsManager& game = session();
    game.countGamesWithPlayers(players);
    // The rest count includes the mission about to be played. With 6 players there are 5 missions,
    // so mission 2 needs 5 - 2 + 1 = 4.
    game.setRestGames(game.getTotalGames() - missionNo + 1);
    game.setTimeLeft(seconds);
    // The session must be filled in first, because begin reads the mission number and the pool
    // from it.
    flow.begin(game);
    flow.startPlay();
    return flow;
  }
  static GameSettingsManager& session() { return *GameSettingsManager::getInstance(); }

  MissionFlow flow;
};

TEST_F(MissionFlowTest, BeginsCountingDownAtTheSessionsMissionWithItsPool) {
  GameSettingsManager& game = session();
  game.countGamesWithPlayers(6);
  // Three of five missions left, the current one included, makes this mission 5 - 3 + 1 = 3.
  game.setRestGames(3);
  game.setTimeLeft(42.5f);
  flow.begin(game);
  EXPECT_EQ(flow.state(), PlayState::CountDown);
  EXPECT_EQ(flow.missionNo(), 3);
  EXPECT_EQ(flow.timeLeft(), 42.5f);
  // The count-down does not use the pool.
  EXPECT_FALSE(flow.tick(50));
  EXPECT_EQ(flow.timeLeft(), 42.5f);
  flow.startPlay();
  EXPECT_TRUE(flow.isPlaying());
}

struct EndCase {
  const char* name;
  int players;
  int missionNo;
  PlayState end;
  std::vector<GameResult> results;
  // The count expected after the ending, when the mission just played has been taken off.
  int restGames;
  Next next;
};

// Joins the fixture with a parameter interface, so the table-driven test can use playMission and
// the same set-up and clean-up as the plain tests.
class MissionEndTest : public MissionFlowTest, public testing::WithParamInterface<EndCase> {};

TEST_P(MissionEndTest, RecordsTheOutcomeAndTheMissionsLeft) {
  const EndCase& c = GetParam();
  playMission(c.players, c.missionNo, 20);
  // Uses 7.5 of the 20 seconds, leaving 12.5. A tick that does not empty the pool reports no
  // ending.
  ASSERT_FALSE(flow.tick(7.5f));
  bool ended = false;
  if (c.end == PlayState::Completed) ended = flow.complete();
  if (c.end == PlayState::Burst) ended = flow.burst();
  // Reaching exactly zero must already count as time over, without needing a further tick.
  if (c.end == PlayState::TimeOver) ended = flow.tick(12.5f);  // exactly what was left
  EXPECT_TRUE(ended);
  EXPECT_EQ(flow.state(), c.end);
  EXPECT_EQ(session().gameResults, c.results);
  EXPECT_EQ(session().getRestGames(), c.restGames);
  EXPECT_EQ(flow.next(), c.next);
  // The session holds what is left for the rest of the game.
  const float left = c.end == PlayState::TimeOver ? 0.0f : 12.5f;
  EXPECT_EQ(flow.timeLeft(), left);
  EXPECT_EQ(session().getTimeLeft(), left);
}

// Completing or bursting marks one mission and leaves the others to be played, while time over
// also marks the missions that can no longer be reached. In mission 2 of 5 that gives four
// TimeOver entries and none left. Mission 1 stays NotPlayed there because playMission goes
// straight to the mission asked for.
INSTANTIATE_TEST_SUITE_P(
    Ends, MissionEndTest,
    testing::Values(
        EndCase{"CompletedWithMissionsLeft", 4, 2, PlayState::Completed, {N, C, N}, 1, Next::Briefing},
        EndCase{"CompletedLast", 3, 2, PlayState::Completed, {N, C}, 0, Next::Result},
        EndCase{"BurstWithMissionsLeft", 4, 1, PlayState::Burst, {F, N, N}, 2, Next::Briefing},
        EndCase{"BurstOnTheLast", 3, 2, PlayState::Burst, {N, F}, 0, Next::Result},
        EndCase{"TimeOverInMissionTwoOfFive", 6, 2, PlayState::TimeOver, {N, T, T, T, T}, 0, Next::Result},
        EndCase{"TimeOverOnTheOnlyMission", 2, 1, PlayState::TimeOver, {T}, 0, Next::Result}),
    [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST_F(MissionFlowTest, AnEndedMissionCannotEndAgain) {
  playMission(5, 2, 30);
  // Five players make four missions, so mission 2 starts with 3 left and the burst brings that
  // down to the 2 expected below.
  ASSERT_TRUE(flow.burst());
  // A second end (a late sample, the pool running out, the button) would
  // record twice and count a mission off twice.
  EXPECT_FALSE(flow.complete());
  EXPECT_FALSE(flow.burst());
  EXPECT_FALSE(flow.tick(100));
  EXPECT_EQ(flow.state(), PlayState::Burst);
  EXPECT_EQ(session().gameResults, (std::vector<GameResult>{N, F, N, N}));
  EXPECT_EQ(session().getRestGames(), 2);
  EXPECT_EQ(session().getTimeLeft(), 30.0f);
}

TEST_F(MissionFlowTest, NothingEndsWhilePausedAndResumingCountsDownOrEndsAgain) {
  struct Case {
    PlayState before;
    PlayState after;
  };
  for (const Case& c :
       {Case{PlayState::CountDown, PlayState::CountDown}, Case{PlayState::Playing, PlayState::CountDown},
        Case{PlayState::Burst, PlayState::Burst}, Case{PlayState::Completed, PlayState::Completed},
        Case{PlayState::TimeOver, PlayState::TimeOver}}) {
    SCOPED_TRACE(static_cast<int>(c.before));
    // A new session clears the results of the previous case; playMission then hands it to the
    // flow, which is kept across the loop.
    GameSettingsManager::destroyInstance();
    playMission(3, 1, 30);
    ASSERT_FALSE(flow.tick(4));
    // The mission is already in play here, so beginning again is what takes it back to the
    // count-down.
    if (c.before == PlayState::CountDown) flow.begin(session());
    if (c.before == PlayState::Burst) flow.burst();
    if (c.before == PlayState::Completed) flow.complete();
    if (c.before == PlayState::TimeOver) flow.tick(30);
    ASSERT_EQ(flow.state(), c.before);
    const float clock = flow.timeLeft();
    const std::vector<GameResult> results = session().gameResults;

    EXPECT_EQ(flow.pause(), c.before);
    EXPECT_EQ(flow.state(), PlayState::Paused);
    EXPECT_FALSE(flow.tick(100));
    EXPECT_FALSE(flow.burst());
    EXPECT_FALSE(flow.complete());
    // Play does not go on directly: a mission paused while playing comes back in the count-down,
    // whereas an ended one returns to its ending.
    EXPECT_EQ(flow.resume(c.before), c.after);
    EXPECT_EQ(flow.state(), c.after);
    // The clock stays where it stopped and nothing more was recorded.
    EXPECT_EQ(flow.timeLeft(), clock);
    EXPECT_EQ(session().gameResults, results);
  }
}

}  // namespace
