// A whole game played by a scripted team, one frame at a time: (from the
// first launch: the disclaimer, once a local server answered the version
// check, then) the title,
// the team set-up (a head-count, two OKs), every briefing and mission (the
// phone tilted to and fro; each game loses one mission to a wall and
// completes the others), the result and the ranking, then the title again
// for the next game. The same frames every run: taps go through the event
// dispatcher as a player's would, after a short pause on every screen.
#pragma once
#include <memory>
#include <string>

#include "tests/support/game/game_harness.h"
#include "tests/support/local_http_server.h"

namespace bench {

class GameReplay {
 public:
  explicit GameReplay(testing_support::GameHarness& harness) : harness_(harness) {}
  ~GameReplay();

  // Runs the title scene as the first one.
  bool start();
  // Runs the disclaimer as a launch does (its version check answered by a
  // local server with this very version, so no update is offered).
  bool startAtLaunch();
  // One frame of 1/60 s: the team's input for it, then the engine's frame.
  void frame();
  // Only the input part of frame(), for callers that time the engine alone.
  void act();
  static void step();
  // Plays on until ready() holds while the screen takes input; false when
  // maxFrames pass first or the script got stuck.
  template <typename Ready>
  bool playUntil(Ready ready, int maxFrames) {
    for (int i = 0; i < maxFrames && !stuck_; ++i) {
      if (testing_support::GameHarness::acceptsInput() && ready()) return true;
      frame();
    }
    return false;
  }

  int gamesFinished() const { return gamesFinished_; }
  int missionsPlayed() const { return missionsPlayed_; }
  // One screen waited far longer than any step of the script needs.
  bool stuck() const { return stuck_; }
  const std::string& stuckOn() const { return stuckOn_; }

 private:
  void actOnDisclaimer();
  void actOnTitle();
  void actOnHowmany();
  void actOnMission();
  void actOnPlay();
  void actOnResult();
  void actOnRanking();
  // Taps the node once the screen has been up for `at` frames, and again
  // every second while the screen stays (a tap that came too early).
  void tapWhen(int at, const engine::Node* node);

  testing_support::GameHarness& harness_;
  std::unique_ptr<engine_test::LocalHttpServer> versionServer_;
  engine::Node* layer_ = nullptr;
  int sceneFrames_ = 0;
  int phaseFrames_ = 0;
  int phase_ = 0;
  int gamesFinished_ = 0;
  int missionsPlayed_ = 0;
  int missionOfGame_ = 0;
  bool stuck_ = false;
  std::string stuckOn_;
};

}  // namespace bench
