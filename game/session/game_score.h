// The score of a finished game: 10 a completed mission, 5 a second of the
// pooled time left (truncated), 100 when every mission was completed, and
// 10 a game level.
#pragma once
#include <cstdint>
#include <vector>

#include "game/session/game_enums.h"

namespace tindrakel {

class GameSettingsManager;

class GameScore {
 public:
  // The outcomes of the first `missions` entries (a missing entry counts as
  // not completed), the pooled time left in seconds and the game level.
  GameScore(const std::vector<GameResult>& results, int missions, float timeLeft, int gameLevel);
  // The session's game, at its end.
  static GameScore of(GameSettingsManager& session);

  int completed() const { return completed_; }
  bool allCompleted() const { return allCompleted_; }
  int32_t points() const { return points_; }

 private:
  int completed_ = 0;
  bool allCompleted_ = true;
  int32_t points_ = 0;
};

}  // namespace tindrakel
