// The game on a phone, as start-up builds it, for the game's test fixture
// and for programs that drive the game without a test framework
// (benchmarks, tools). It owns a fresh set of engine services (the generated
// assets, the settings store in memory unless a file is named, the device,
// sounds and host methods chosen by the caller), a fixed mission seed, and,
// once started, the app manager measured and set up as start-up does. It
// runs on the hosts' life cycle, so when it goes the scenes go first, then
// the game's singletons, then the engine services. One harness at a time.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/platform/engine_services.h"
#include "engine/scene/node.h"
#include "host/app_hooks.h"
#include "host/lifecycle.h"

namespace testing_support {

class GameHarness {
 public:
  // Services chosen by the caller; the assets folder becomes their resource root.
  GameHarness(const std::string& assetsDir, engine::EngineServices::Setup setup);
  // quietSetup(), started at once on a frame of this size.
  GameHarness(const std::string& assetsDir, engine::Size frame);
  // An English desktop that opens nothing, silent sounds, consent unanswered.
  static engine::EngineServices::Setup quietSetup();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // Sets the frame, creates the app manager (first-launch defaults,
  // measuring) and applies the design resolution and search paths, as
  // start-up does. False (with a log line) when the app manager could not be made.
  bool start(engine::Size frame);
  bool ready() const { return ready_; }
  engine::EngineServices& services() { return lifecycle_.services(); }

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
  // The game as the harness starts it: the app manager without a first
  // scene (each test or benchmark runs its own), the game's singletons and
  // the fixed seed ended with it.
  class ManagerApp final : public host::AppHooks {
   public:
    engine::ContextAttributes contextAttributes() override { return {}; }
    bool start() override;
    void enterBackground() override {}
    void enterForeground() override {}
    void pause() override {}
    void askConsent() override {}
    void purgeTextures() override {}
    bool consentUnanswered() const override { return false; }
    void end() override;
  };

  ManagerApp app_;
  // Declared after the application it ends.
  host::Lifecycle lifecycle_{app_, host::Lifecycle::LaunchConsent::Never};
  bool ready_ = false;
  int nextTouchId_ = 1;
};

// The host activity's consent methods, answering `status` until changed;
// each call is appended to `calls` when it is given.
std::unique_ptr<engine::JavaBridge> makeConsentHost(const int* status, std::vector<std::string>* calls);

}  // namespace testing_support
