// The game in progress, from the team set-up until the result is shown or
// the game is aborted: team, head-count, missions, the pooled time and the
// outcome of every mission. Also draws the missions at random.
//
// Invariants while a game runs: totalGames = players − 1;
// 0 ≤ restGames ≤ totalGames; mission number = totalGames − restGames + 1;
// totalTime = 30 × totalGames; 0 ≤ timeLeft ≤ totalTime.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/session/game_enums.h"

namespace tindrakel {

inline constexpr float SECONDS_PER_MISSION = 30.0f;
// The game levels the settings offer.
inline constexpr int MIN_GAME_LEVEL = 1;
inline constexpr int MAX_GAME_LEVEL = 5;

class GameSettingsManager {
 public:
  // Where getRandomNo takes its 32-bit seed from. Production reads the
  // operating system's random device afresh on every call; tests and
  // seeded runs install a reproducible source.
  using SeedSource = std::function<uint32_t()>;
  static void setSeedSource(SeedSource source);

  static GameSettingsManager* getInstance();
  // The session if one exists, without making one (for checks from outside).
  static GameSettingsManager* existingInstance() { return sharedGSManager_; }
  static void destroyInstance();

  bool init();
  void clearGameSettings();
  void countGamesWithPlayers(int players);
  void makeMissions();
  int decideHandNum();
  int decideGoByNum();
  // Uniform over [min, max], both included (a reversed range is read the
  // right way round). Each call seeds a fresh generator from the seed source.
  int getRandomNo(int min, int max);

  virtual HandNum getFromHandNum() { return fromHandNum; }
  virtual void setFromHandNum(HandNum value) { fromHandNum = value; }
  virtual HandNum getToHandNum() { return toHandNum; }
  virtual void setToHandNum(HandNum value) { toHandNum = value; }
  virtual GoByNum getGoByNum() { return goByNum; }
  virtual void setGoByNum(GoByNum value) { goByNum = value; }
  virtual float getTimeLeft() { return timeLeft; }
  virtual void setTimeLeft(float value) { timeLeft = value; }
  virtual float getTotalTime() { return totalTime; }
  virtual int getPlayers() { return players; }
  virtual int getRestGames() { return restGames; }
  virtual void setRestGames(int value) { restGames = value; }
  virtual int getTotalGames() { return totalGames; }
  virtual int getBallImageNo() { return ballImageNo; }
  virtual void setBallImageNo(int value) { ballImageNo = value; }
  virtual ~GameSettingsManager() = default;

  int gameLevel = 0;
  std::string teamName;
  // One entry per mission; index = mission number − 1.
  std::vector<GameResult> gameResults;

 private:
  GameSettingsManager() = default;

  HandNum fromHandNum = HandNum::None;
  HandNum toHandNum = HandNum::None;
  GoByNum goByNum = GoByNum::None;
  float timeLeft = 0;
  float totalTime = 0;
  int players = 2;
  int restGames = 0;
  int totalGames = 0;
  int ballImageNo = -1;
  static GameSettingsManager* sharedGSManager_;
};

}  // namespace tindrakel
