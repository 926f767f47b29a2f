#include "game/session/game_settings_manager.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <random>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "game/app/settings_keys.h"

namespace tindrakel {
namespace {

// When the key is missing; the first launch stores 2.
constexpr int kDefaultGameLevel = 3;

// A fresh random device for every draw, so no generator state outlives a call.
uint32_t osSeed() {
  try {
    std::random_device device("/dev/urandom");
    return device();
  } catch (const std::exception&) {
    // Without the device the clock still varies from draw to draw.
    engine::log("Failed to open /dev/urandom.");
    return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
}

GameSettingsManager::SeedSource& seedSource() {
  static GameSettingsManager::SeedSource source;
  return source;
}

}  // namespace

GameSettingsManager* GameSettingsManager::sharedGSManager_ = nullptr;

void GameSettingsManager::setSeedSource(SeedSource source) { seedSource() = std::move(source); }

GameSettingsManager* GameSettingsManager::getInstance() {
  if (sharedGSManager_) return sharedGSManager_;
  sharedGSManager_ = new (std::nothrow) GameSettingsManager();
  if (sharedGSManager_) sharedGSManager_->clearGameSettings();
  return sharedGSManager_;
}

void GameSettingsManager::destroyInstance() {
  delete sharedGSManager_;
  sharedGSManager_ = nullptr;
}

bool GameSettingsManager::init() {
  clearGameSettings();
  return true;
}

void GameSettingsManager::clearGameSettings() {
  fromHandNum = HandNum::None;
  toHandNum = HandNum::None;
  goByNum = GoByNum::None;
  timeLeft = 0;
  totalTime = 0;
  players = 2;
  restGames = 0;
  totalGames = 0;
  ballImageNo = -1;
  std::vector<GameResult>().swap(gameResults);

  engine::SettingsStore& store = engine::SettingsStore::shared();
  // The level sets the ball's speed and adds to the score: a stored value
  // outside the settings' range is held to it here, where every reader gets
  // it from, and the store is mended with it.
  gameLevel =
      std::clamp(store.getIntegerForKey(KEY_GAME_LEVEL, kDefaultGameLevel), MIN_GAME_LEVEL, MAX_GAME_LEVEL);
  store.setIntegerForKey(KEY_GAME_LEVEL, gameLevel);
  store.flush();
  teamName = store.getStringForKey(KEY_TEAM_NAME, DEFAULT_TEAM_NAME);
}

void GameSettingsManager::countGamesWithPlayers(int count) {
  players = count;
  engine::SettingsStore::shared().setIntegerForKey(TEAM_PLAYERS_KEY, count);
  restGames = totalGames = count - 1;
  // Sized rather than appended to, so a game sized twice (set-up left and
  // entered again) still has one entry per mission.
  gameResults.assign(static_cast<size_t>(std::max(totalGames, 0)), GameResult::NotPlayed);
  timeLeft = totalTime = static_cast<float>(totalGames) * SECONDS_PER_MISSION;
  ballImageNo = getRandomNo(0, 3);
}

void GameSettingsManager::makeMissions() {
  // The device starts where the previous mission left it.
  fromHandNum = restGames == totalGames ? static_cast<HandNum>(decideHandNum()) : toHandNum;
  toHandNum = static_cast<HandNum>(decideHandNum());
  goByNum = static_cast<GoByNum>(decideGoByNum());
}

int GameSettingsManager::decideHandNum() { return getRandomNo(1, 2); }

int GameSettingsManager::decideGoByNum() { return getRandomNo(1, 8); }

int GameSettingsManager::getRandomNo(int min, int max) {
  if (max < min) std::swap(min, max);
  const SeedSource& source = seedSource();
  std::mt19937 generator(source ? source() : osSeed());
  return std::uniform_int_distribution<int>(min, max)(generator);
}

}  // namespace tindrakel
