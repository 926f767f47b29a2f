/*
 * Counts the completed missions and adds up the points in the constructor, so the getters only
 * read stored results.
 */
#include "game/session/game_score.h"

#include "game/session/game_settings_manager.h"

namespace tindrakel {

GameScore::GameScore(const std::vector<GameResult>& results, int missions, float timeLeft, int gameLevel) {
  for (int i = 0; i < missions; ++i) {
    const auto index = static_cast<size_t>(i);
    if (index < results.size() && results[index] == GameResult::Completed) {
      ++completed_;
    } else {
      allCompleted_ = false;
    }
  }
  // Single precision, truncated toward zero.
  const auto timeBonus = static_cast<int32_t>(5.0f * timeLeft);
  // Three of three missions, 12.5 seconds left and level 2 give 30 + 62 + 100 + 20 = 212.
  points_ = 10 * completed_ + timeBonus + (completed_ == missions ? 100 : 0) + 10 * gameLevel;
}

GameScore GameScore::of(GameSettingsManager& session) {
  return GameScore(session.gameResults, session.getTotalGames(), session.getTimeLeft(), session.gameLevel);
}

}  // namespace tindrakel
