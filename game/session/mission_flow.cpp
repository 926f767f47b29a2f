/*
 * Takes one mission from the count-down to its end and writes the outcome into the session. begin
 * must come first, as it reads the mission number and the remaining pool from the session; from
 * then on the clock is kept here until finish hands it back. tick, burst and complete act only
 * while the state is Playing and leave it before calling finish, so a second ending is turned
 * away.
 */
#include "game/session/mission_flow.h"

#include <vector>

#include "game/session/game_settings_manager.h"

namespace tindrakel {

void MissionFlow::begin(GameSettingsManager& session) {
  session_ = &session;
  state_ = PlayState::CountDown;
  // With 4 games in total and 3 left, this is mission 4 − 3 + 1 = 2.
  missionNo_ = session.getTotalGames() - session.getRestGames() + 1;
  timeLeft_ = session.getTimeLeft();
}

void MissionFlow::startPlay() { state_ = PlayState::Playing; }

bool MissionFlow::tick(float dt) {
  if (state_ != PlayState::Playing) return false;
  timeLeft_ -= dt;
  if (timeLeft_ > 0) return false;
  state_ = PlayState::TimeOver;
  // The last frame can overshoot, say 0.01 s left and a dt of 0.016, so the pool is set to 0
  // before finish stores it.
  timeLeft_ = 0;
  finish(GameResult::TimeOver);
  return true;
}

bool MissionFlow::burst() {
  if (state_ != PlayState::Playing) return false;
  state_ = PlayState::Burst;
  finish(GameResult::Failed);
  return true;
}

bool MissionFlow::complete() {
  if (state_ != PlayState::Playing) return false;
  state_ = PlayState::Completed;
  finish(GameResult::Completed);
  return true;
}

PlayState MissionFlow::pause() {
  const PlayState interrupted = state_;
  state_ = PlayState::Paused;
  return interrupted;
}

PlayState MissionFlow::resume(PlayState interrupted) {
  const bool wasRunning = interrupted == PlayState::CountDown || interrupted == PlayState::Playing;
  state_ = wasRunning ? PlayState::CountDown : interrupted;
  return state_;
}

MissionFlow::Next MissionFlow::next() const {
  return session_ && session_->getRestGames() > 0 ? Next::Briefing : Next::Result;
}

void MissionFlow::finish(GameResult result) {
  if (!session_) return;
  GameSettingsManager& session = *session_;
  session.setTimeLeft(timeLeft_);
  const int totalGames = session.getTotalGames();
  // Time over ends the game: the missions not yet played are lost with it.
  const int lastMission = result == GameResult::TimeOver ? totalGames : missionNo_;
  std::vector<GameResult>& results = session.gameResults;
  // With 4 missions, time over in mission 2 fills indexes 1 to 3 and leaves 0 games; a burst there
  // fills index 1 alone and leaves 4 − 2 = 2.
  for (int mission = missionNo_; mission <= lastMission; ++mission) {
    const int index = mission - 1;
    if (index >= 0 && static_cast<size_t>(index) < results.size())
      results[static_cast<size_t>(index)] = result;
  }
  session.setRestGames(totalGames - lastMission);
}

}  // namespace tindrakel
