// The one life cycle every host runs, and the test and benchmark harness
// too: it makes the engine's services, starts the application, carries it
// through background and foreground, the host's pause, the consent request
// of a first launch and screenshots, gives the game its accelerometer
// samples at a fixed rate, and tears the engine and the application down in
// one order. A host adds only its platform: the window or canvas it draws
// on, its input devices, its event loop; what it opened it closes after end().
#pragma once
#include <memory>
#include <string>

#include "engine/platform/engine_services.h"
#include "host/app_hooks.h"
#include "host/engine_frame.h"
#include "host/host_input.h"
#include "host/tilt_shape.h"

namespace engine {
class Renderer;
class SdlRenderer;
}  // namespace engine

namespace host {

class Lifecycle {
 public:
  // Whether the host asks for ad consent after its first shown frame when
  // the player never answered: a host that shows ads (an Android build) does;
  // the window and the page show none and never ask by themselves.
  enum class LaunchConsent { Ask, Never };

  Lifecycle(AppHooks& app, LaunchConsent consent);
  // end().
  ~Lifecycle();
  Lifecycle(const Lifecycle&) = delete;
  Lifecycle& operator=(const Lifecycle&) = delete;

  // Makes the engine's services for this run; the host then sets up its
  // view, drawing and settings on them before start().
  engine::EngineServices& makeServices(engine::EngineServices::Setup setup);
  engine::EngineServices& services() { return *services_; }
  bool hasServices() const { return services_ != nullptr; }

  // The view is ready to draw on: starts the application. False: it refused.
  bool start();

  AppHooks& app() { return app_; }
  // The touches, keys and typing the host feeds the game.
  HostInput& input() { return input_; }

  // One frame of dt seconds: the accelerometer samples that fall in it, at
  // a fixed 60 a second of game time, go to the game (while it listens for
  // them and runs), then the engine's frame runs.
  void runFrame(float dt, TiltSampler& tilt);
  double gameTime() const { return gameTime_; }
  // Whether anything in the game hears accelerometer samples now.
  bool listensForTilt() const;
  // The game ended the app (or asked the engine to end).
  bool endRequested() const;
  // After each frame the player saw: the first one asks for ad consent on
  // a first launch, where the host asks for it at all.
  void frameShown();

  // Background and foreground hooks, each only on a change; going to the
  // background cancels the touch under way.
  void enterBackground();
  void enterForeground();
  bool inBackground() const { return inBackground_; }
  // The player's attention went elsewhere (the window lost its focus, the
  // page was hidden): the touch under way is cancelled and the host's pause
  // reaches the game.
  void hostPause();

  // What screenshots read back (null: nothing to draw with).
  void setScreen(engine::SdlRenderer* renderer) { screen_ = renderer; }
  // A renderer laid over the screen that the director draws through (the
  // window's strip of controls). It may hold nodes of its own, so it goes
  // after the application, while the engine still stands.
  void setOverlay(std::unique_ptr<engine::Renderer> overlay);
  // Draws the current frame and writes it as a PNG of the frame's size.
  bool saveScreenshot(const std::string& path, std::string& error);

  // The teardown, once: no HTTP answer may reach a scene that is going away,
  // the scenes go before the application that made them, the application
  // and the overlay before the services they used. Whatever drew the pictures (the screen)
  // must still exist here; the host closes it afterwards.
  void end();

 private:
  AppHooks& app_;
  const LaunchConsent consent_;
  HostInput input_;
  std::unique_ptr<engine::EngineServices> services_;
  engine::SdlRenderer* screen_ = nullptr;
  std::unique_ptr<engine::Renderer> overlay_;
  SampleClock sampleClock_;
  double gameTime_ = 0;
  bool inBackground_ = false;
  bool frameSeen_ = false;
  bool ended_ = false;
};

}  // namespace host
