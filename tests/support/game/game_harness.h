// The game on a phone, for programs that drive it without a test framework
// (benchmarks, tools): the engine reset to a frame of the given size, the
// generated assets, the settings store in memory, an English desktop device
// that opens nothing, silent sounds, the host's consent methods, a fixed
// mission seed, and the app manager measured and set up as start-up does.
// One harness at a time; it undoes all of this when it goes.
#pragma once
#include <string>

#include "engine/math/geometry.h"
#include "engine/scene/node.h"

namespace testing_support {

class GameHarness {
 public:
  GameHarness(const std::string& assetsDir, engine::Size frame);
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // False (with a log line) when the app manager could not be made.
  bool ready() const { return ready_; }

  // The running scene's layer (its second child), or null.
  static engine::Node* runningLayer();
  template <typename T>
  static T* runningLayerAs() {
    return dynamic_cast<T*>(runningLayer());
  }
  // The running layer's name, or "" while there is none.
  static const std::string& runningLayerName();
  // False while a slide between scenes runs (input waits for it).
  static bool acceptsInput();

  // A touch down and up at a point in window design units, or at the centre
  // of a node's box (nothing for a null node).
  void tapAt(engine::Vec2 point);
  void tap(const engine::Node* node);
  // One accelerometer sample, in g.
  static void tilt(double x, double y, double z = -1);

 private:
  bool ready_ = false;
  int nextTouchId_ = 1;
};

}  // namespace testing_support
