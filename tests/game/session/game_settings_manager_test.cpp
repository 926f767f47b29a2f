/*
 * Exercises the shared game session: how the head count sizes a game, how missions are drawn, how
 * random numbers are made, and how settings are loaded from the store. The session is created on
 * first use and lives until destroyInstance, so tests that need a new one destroy it and ask
 * again. A replaceable seed source makes the draws repeatable. The session, the seed source and
 * the settings store are all process-wide, which is why the fixture puts them back around each
 * test.
 */
#include "game/session/game_settings_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "engine/platform/engine_services.h"
#include "engine/platform/settings_store.h"
#include "game/app/settings_keys.h"

namespace {

using tindrakel::GameResult;
using tindrakel::GameSettingsManager;
using tindrakel::GoByNum;
using tindrakel::HandNum;

class GameSettingsManagerTest : public ::testing::Test {
 protected:
  engine::EngineServices services_;  // a fresh engine for each test
  void SetUp() override {
    // The store has to be empty before a test first asks for the session, because the session
    // reads its level and team name when it is created.
    engine::SettingsStore::shared().resetForTests();
    useSeedCounter(1);
  }
  void TearDown() override {
    GameSettingsManager::destroyInstance();
    // A null source brings back the production one. Without this the counter would stay installed
    // for whatever test runs next in the process.
    GameSettingsManager::setSeedSource(nullptr);
    engine::SettingsStore::shared().resetForTests();
  }
  // A different, repeatable run of seeds for each start value.
  static void useSeedCounter(uint32_t start) {
    // The lambda owns its counter, so each request for a seed gets the next number: a start of 1
    // gives 1, 2, 3 and so on.
    GameSettingsManager::setSeedSource([next = start]() mutable { return next++; });
  }
  // Asks for the instance at every call instead of keeping a reference, so a test may destroy the
  // session between two calls without being left with a dangling one.
  static GameSettingsManager& session() { return *GameSettingsManager::getInstance(); }
};

TEST_F(GameSettingsManagerTest, HeadCountSizesMissionsAndPooledTime) {
  struct Case {
    int players;
    int missions;
    float seconds;
  };
  // One mission fewer than there are players, with 30 seconds pooled for each: 2 players get 1
  // mission and 30 s, 11 players get 10 missions and 300 s.
  for (const Case& c : {Case{2, 1, 30.0f}, Case{11, 10, 300.0f}}) {
    SCOPED_TRACE(c.players);
    GameSettingsManager::destroyInstance();
    session().countGamesWithPlayers(c.players);
    EXPECT_EQ(session().getPlayers(), c.players);
    EXPECT_EQ(session().getTotalGames(), c.missions);
    EXPECT_EQ(session().getRestGames(), c.missions);
    EXPECT_EQ(session().getTotalTime(), c.seconds);
    EXPECT_EQ(session().getTimeLeft(), c.seconds);
    EXPECT_EQ(session().gameResults,
              std::vector<GameResult>(static_cast<size_t>(c.missions), GameResult::NotPlayed));
    EXPECT_GE(session().getBallImageNo(), 0);
    EXPECT_LE(session().getBallImageNo(), 3);
    EXPECT_EQ(engine::SettingsStore::shared().getIntegerForKey(tindrakel::TEAM_PLAYERS_KEY, 0), c.players);
  }
}

// Six players give five results, and three players then give two. A size of 2 shows that the
// second call replaces the list; appending would give 7.
TEST_F(GameSettingsManagerTest, SizingTwiceKeepsOneResultPerMission) {
  session().countGamesWithPlayers(6);
  session().countGamesWithPlayers(3);
  EXPECT_EQ(session().gameResults.size(), 2u);
}

TEST_F(GameSettingsManagerTest, EveryLaterMissionStartsInTheHandTheLastOneEnded) {
  std::set<HandNum> firstFromHands;
  for (uint32_t run = 0; run < 40; ++run) {
    SCOPED_TRACE(run);
    GameSettingsManager::destroyInstance();
    // Starting the runs 100 apart gives each a different first seed, so the first hand can vary
    // between runs.
    useSeedCounter(run * 100);
    session().countGamesWithPlayers(5);
    session().makeMissions();
    firstFromHands.insert(session().getFromHandNum());
    // Five players make four missions. The first was drawn above, so the remaining counts 3, 2 and
    // 1 stand for the three later ones.
    for (int rest = 3; rest >= 1; --rest) {
      // Has to be read before makeMissions, which overwrites it with the new mission's target
      // hand.
      const HandNum previousTo = session().getToHandNum();
      session().setRestGames(rest);
      session().makeMissions();
      EXPECT_EQ(session().getFromHandNum(), previousTo);
      EXPECT_NE(session().getToHandNum(), HandNum::None);
      EXPECT_GE(static_cast<int>(session().getGoByNum()), 1);
      EXPECT_LE(static_cast<int>(session().getGoByNum()), 8);
    }
  }
  // The first mission's hand is drawn, not fixed.
  EXPECT_EQ(firstFromHands, (std::set<HandNum>{HandNum::Left, HandNum::Right}));
}

TEST_F(GameSettingsManagerTest, RandomNumbersCoverTheRangeAndNothingElse) {
  struct Case {
    int min, max;
    bool productionSource;
  };
  for (const Case& c : {Case{0, 3, false}, Case{1, 8, false}, Case{1, 2, false}, Case{0, 3, true},
                        Case{1, 8, true}, Case{1, 2, true}}) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max
                                    << (c.productionSource ? " /dev/urandom" : " seeded"));
    // The production source stays in place for the rest of the loop, so the seeded cases have to
    // come first in the list.
    if (c.productionSource) GameSettingsManager::setSeedSource(nullptr);
    std::set<int> seen;
    for (int draw = 0; draw < 3000; ++draw) {
      const int value = session().getRandomNo(c.min, c.max);
      ASSERT_GE(value, c.min);
      ASSERT_LE(value, c.max);
      seen.insert(value);
    }
    // With the bounds asserted on each draw, a full count means that no value was missed: for 1 to
    // 8 the set must hold 8 - 1 + 1 = 8 numbers. With 3000 draws, a fair generator leaving one out
    // is practically impossible.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min + 1));
  }
}

TEST_F(GameSettingsManagerTest, EachDrawStartsAFreshGeneratorFromItsSeed) {
  // The same seed every time gives the same value every time: no state is
  // carried from one draw to the next, so a seeded run repeats exactly.
  GameSettingsManager::setSeedSource([] { return 4242u; });
  // The range is a million wide so that equal values are very unlikely to come about by chance.
  const int first = session().getRandomNo(1, 1000000);
  for (int draw = 0; draw < 20; ++draw) EXPECT_EQ(session().getRandomNo(1, 1000000), first);
}

TEST_F(GameSettingsManagerTest, ClearingResetsTheGameAndReadsTheStore) {
  engine::SettingsStore& store = engine::SettingsStore::shared();
  // Nothing stored: the defaults, and the level written back.
  EXPECT_EQ(session().gameLevel, 3);
  EXPECT_EQ(session().teamName, "Super Team");
  EXPECT_TRUE(store.hasKey(tindrakel::KEY_GAME_LEVEL));
  EXPECT_EQ(store.getIntegerForKey(tindrakel::KEY_GAME_LEVEL, 0), 3);

  session().countGamesWithPlayers(7);
  session().makeMissions();
  session().setTimeLeft(12.5f);
  // Written behind the session's back: the level and name it holds change only when
  // clearGameSettings reads the store again.
  store.setIntegerForKey(tindrakel::KEY_GAME_LEVEL, 5);
  store.setStringForKey(tindrakel::KEY_TEAM_NAME, "Foxes");
  session().clearGameSettings();

  EXPECT_EQ(session().getPlayers(), 2);
  EXPECT_EQ(session().getBallImageNo(), -1);
  EXPECT_TRUE(session().gameResults.empty());
  // Stricter than being empty: the vector must also have given up its memory, which clear() alone
  // would not do.
  EXPECT_EQ(session().gameResults.capacity(), 0u);
  EXPECT_EQ(session().getRestGames(), 0);
  EXPECT_EQ(session().getTotalGames(), 0);
  EXPECT_EQ(session().getTimeLeft(), 0.0f);
  EXPECT_EQ(session().getTotalTime(), 0.0f);
  EXPECT_EQ(session().getFromHandNum(), HandNum::None);
  EXPECT_EQ(session().getToHandNum(), HandNum::None);
  EXPECT_EQ(session().getGoByNum(), GoByNum::None);
  EXPECT_EQ(session().gameLevel, 5);
  EXPECT_EQ(session().teamName, "Foxes");
}

TEST_F(GameSettingsManagerTest, AStoredLevelOutsideOneToFiveIsHeldToItAndMendedInTheStore) {
  struct Case {
    int stored;
    int level;
  };
  // Levels the settings never store: a score digit without a picture, a
  // negative digit frame, and a score or ball speed that overflow.
  for (const Case& c : {Case{1000, 5}, Case{-100, 1}, Case{0, 1}, Case{214748364, 5},
                        Case{std::numeric_limits<int>::max(), 5}, Case{std::numeric_limits<int>::min(), 1},
                        Case{1, 1}, Case{4, 4}, Case{5, 5}}) {
    SCOPED_TRACE(c.stored);
    // The level is read when a session is created, so the old session has to go before the next
    // stored value can take effect.
    GameSettingsManager::destroyInstance();
    engine::SettingsStore::shared().setIntegerForKey(tindrakel::KEY_GAME_LEVEL, c.stored);
    EXPECT_EQ(session().gameLevel, c.level);
    EXPECT_EQ(engine::SettingsStore::shared().getIntegerForKey(tindrakel::KEY_GAME_LEVEL, 0), c.level);
  }
}

TEST_F(GameSettingsManagerTest, DestroyedSessionComesBackFresh) {
  GameSettingsManager* first = GameSettingsManager::getInstance();
  EXPECT_EQ(GameSettingsManager::getInstance(), first);
  first->countGamesWithPlayers(4);
  GameSettingsManager::destroyInstance();
  // A new session might be placed at the old address, so its default values, not its pointer, show
  // that it is fresh. The old pointer is dangling by now and is not used.
  EXPECT_EQ(session().getTotalGames(), 0);
  EXPECT_EQ(session().getPlayers(), 2);
}

}  // namespace
