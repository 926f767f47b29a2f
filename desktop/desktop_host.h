// The desktop program's host: makes the engine's services the way a phone
// would (assets, settings file, device, sounds, HTTP, a frame of the phone's size),
// starts the application, and runs its frames: in a window, or headless
// into an offscreen frame drawn by SDL's software renderer.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "desktop/controls_overlay.h"
#include "desktop/window_placement.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/event/acceleration.h"
#include "host/app_hooks.h"
#include "host/automation_host.h"
#include "host/engine_frame.h"
#include "host/host_input.h"
#include "host/lifecycle.h"
#include "host/options.h"
#include "host/sway.h"
#include "host/tilt_shape.h"

namespace desktop {

// The settings folder: --data-dir, else $XDG_DATA_HOME/tindrakel, else
// ~/.local/share/tindrakel; empty when none can be named (no $HOME).
std::string dataDirectory(const host::Options& options);

// Size of a window showing a frame on a screen of that usable size: the
// frame itself, or scaled down (aspect kept) to leave room for decorations.
SDL_Point fittedWindowSize(int frameWidth, int frameHeight, int usableWidth, int usableHeight);

class DesktopHost : public host::AutomationHost {
 public:
  DesktopHost(const host::Options& options, host::AppHooks& hooks);
  // Ends the life cycle (scenes, application, engine), then closes what
  // open() opened.
  ~DesktopHost() override;
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  enum class OpenResult { Started, NoDisplay, Failed };
  // Sets the engine up and starts the application; on failure `error` holds
  // one line saying why.
  OpenResult open(std::string& error);

  // One frame of dt seconds, its accelerometer samples read from `tilt`
  // (Lifecycle::runFrame).
  // While the hand-over sways the phone, the sway leans every sample.
  void runFrame(float dt, host::TiltSampler& tilt);
  // The same, every sample reading the same.
  void runFrame(float dt, const engine::Acceleration& reading) override;
  // The hand-over's sway (see host/sway.h): in the window on unless the
  // player turned it off (kept in the settings), headless with --sway; never
  // while a real motion sensor tilts the phone.
  bool swayOn() const { return swayOn_; }
  // The player's choice, kept for the next run.
  void setSwayOn(bool on);
  void setRealSensor(bool real) { realSensor_ = real; }
  // The sway's lean in the last sample, zero while none sways the phone.
  host::Tilt2 swayLean() const { return swayLean_; }

  bool listensForTilt() const { return lifecycle_.listensForTilt(); }
  bool endRequested() const override { return lifecycle_.endRequested(); }

  void enterBackground() override { lifecycle_.enterBackground(); }
  void enterForeground() override { lifecycle_.enterForeground(); }
  bool inBackground() const { return lifecycle_.inBackground(); }

  // Draws the current frame and writes it as a PNG of the frame's size.
  bool saveScreenshot(const std::string& path, std::string& error) override {
    return lifecycle_.saveScreenshot(path, error);
  }

  // The window (F11, Alt+Return): full screen on or off.
  void toggleFullscreen();
  bool isFullscreen() const;
  // Notes the window's place and size while it is a plain window; they are
  // kept for the next run when the host closes.
  void rememberPlacement();
  // No window placement was kept yet: the first run of a fresh install.
  bool firstRun() const { return firstRun_; }
  // The strip of controls over the window's frames (null headless).
  ControlsOverlay* controls() const { return controls_; }

  const host::Options& options() const { return options_; }
  host::AppHooks& hooks() override { return lifecycle_.app(); }
  host::HostInput& input() override { return lifecycle_.input(); }
  host::Lifecycle& lifecycle() { return lifecycle_; }
  SDL_Window* window() const { return window_; }
  engine::SdlRenderer* renderer() const { return renderer_.get(); }
  double gameTime() const { return lifecycle_.gameTime(); }

 private:
  bool openVideo(std::string& error, OpenResult& result);
  bool openWindow(std::string& error);
  void dressWindow();
  void openEngineServices();
  void openSettings();
  bool openHttp(std::string& error);
  void savePlacement() const;
  // Full screen with no window manager: the window itself made borderless and
  // as big as its display, then given its kept size and place back.
  void setFullscreenByHand(bool on);

  host::Options options_;
  // The engine and the application for this run: the services made by
  // open(), everything ended first when the host goes.
  host::Lifecycle lifecycle_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<engine::SdlRenderer> renderer_;
  ControlsOverlay* controls_ = nullptr;  // owned by the life cycle
  WindowPlacement placement_;
  bool placementKept_ = false;  // the settings folder can hold the placement
  bool fullscreenByHand_ = false;
  // How far the window manager's frame reaches left of and above the window,
  // as last seen while the window was plain.
  SDL_Point frameBorders_{0, 0};
  bool firstRun_ = false;
  bool sdlStarted_ = false;
  bool swayOn_ = false;
  bool realSensor_ = false;
  uint64_t swaySeed_ = 0;
  // The mission's sway from its "Go"; none between missions.
  std::optional<host::Sway> sway_;
  std::optional<host::SwayChallenge> swayChallenge_;
  int swaySamples_ = 0;
  host::Tilt2 swayLean_;
};

}  // namespace desktop
