// The course of one mission, without a screen: the count-down, play with
// the pooled clock running down, and the three ends (the team completes,
// the ball bursts on a wall, the pool runs out), each recorded in the game
// session with the time it leaves for the rest of the game. The play scene
// shows what this decides and feeds it the frames and the ball's outcome.
#pragma once
#include <array>
#include <cstdint>

#include "game/session/game_enums.h"

namespace tindrakel {

class GameSettingsManager;

enum class PlayState : int32_t {
  CountDown = 0,  // initial; the count-down runs
  Playing = 1,    // ball and clock live
  TimeOver = 2,
  Burst = 3,      // the ball touched a wall
  Completed = 4,  // the team pressed the completion button
  Paused = 5,     // the abort dialog is shown
};

// One word of the count-down: after the delay (from the step before), the
// sound (none when null) and the word on the mask.
struct CountDownWord {
  double delay;
  const char* sound;
  const char* maskFrame;
};

class MissionFlow {
 public:
  // "ready" at 0.5 s, "get" 2 s later, then "set" and "go" a second apart ...
  static constexpr std::array<CountDownWord, 4> kCountDownWords{{
      {0.5, nullptr, "0401play_ready.png"},
      {2, "button17", "0402play_get.png"},
      {1, "button17", "0403play_set.png"},
      {1, "button02", "0404play_go.png"},
  }};
  // ... and play a second after "go", 5.5 s from the start.
  static constexpr double kGoToPlaySeconds = 1;

  // Where the bottom button leads once the mission is over.
  enum class Next { Briefing, Result };

  // The mission the session is at, with the pool it has left; counting down.
  void begin(GameSettingsManager& session);

  PlayState state() const { return state_; }
  bool isPlaying() const { return state_ == PlayState::Playing; }
  int missionNo() const { return missionNo_; }
  float timeLeft() const { return timeLeft_; }

  // The count-down has finished: ball and clock are live.
  void startPlay();
  // A frame of play uses dt seconds of the pool. True when the pool ran out
  // with it: the game is over, this mission and every later one TimeOver.
  bool tick(float dt);
  // The ball touched a wall / the team finished. Only a mission in play
  // can end; false (nothing recorded) in any other state.
  bool burst();
  bool complete();
  // The abort dialog opens: the state it interrupts.
  PlayState pause();
  // The dialog was cancelled with the state it had interrupted: a count-down
  // or play counts down again (the clock where it stopped), an ended mission
  // is ended again. The state it goes on in.
  PlayState resume(PlayState interrupted);
  // Once the mission is over: another briefing while missions remain.
  Next next() const;

 private:
  // The one place an outcome reaches the session: the time left handed
  // back, the mission's entry (and at time over every later one) written,
  // and the missions left counted from the last entry written.
  void finish(GameResult result);

  GameSettingsManager* session_ = nullptr;
  PlayState state_ = PlayState::CountDown;
  int missionNo_ = 0;
  float timeLeft_ = 0;
};

}  // namespace tindrakel
