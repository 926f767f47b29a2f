// The browser's host: makes the engine's services the way the desktop host
// does, but on the page's canvas (SDL drawing through WebGL), with the
// settings file on the page's lasting storage, the page's device, and
// sounds that wait for the player's first tap. The page (page/host.js)
// feeds it frames, touches, keys, typing, motion and the page's visibility.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "host/app_hooks.h"
#include "host/automation_host.h"
#include "host/host_input.h"
#include "host/options.h"
#include "host/tilt_shape.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/platform/engine_services.h"
#include "web/asset_wait.h"
#include "web/gated_audio_backend.h"
#include "web/web_tilt.h"

namespace web {

// Where the page puts the settings file it restored from lasting storage.
inline constexpr const char* kSettingsFile = "/data/settings.sqlite3";

class WebHost : public host::AutomationHost {
 public:
  WebHost(const host::Options& options, host::AppHooks& hooks, MotionReading::Convention motionGuess);
  // Drops the scenes, ends the application (the settings file is flushed
  // and handed to the page once more), then closes the canvas.
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Sets the engine up on the canvas at the options' frame size and starts
  // the game; false with a log line.
  bool open();

  // An automation frame: its reading is the script's tilt, unless the page's
  // motion sensor gave a sample since the script last changed it; the
  // newer of the two tilts the phone.
  void runFrame(float dt, const engine::Acceleration& reading) override;
  // A frame of the page's own clock, tilted by the page's controls.
  void runPageFrame(float dt);
  bool endRequested() const override;
  host::HostInput& input() override { return input_; }
  host::AppHooks& hooks() override { return hooks_; }
  void enterBackground() override;
  void enterForeground() override;
  bool saveScreenshot(const std::string& path, std::string& error) override;

  bool inBackground() const { return inBackground_; }
  GatedAudioBackend& audio() { return *audio_; }
  AssetWait& assets() { return assets_; }
  WebTilt& tilt() { return tilt_; }
  // A devicemotion sample (m/s²).
  void motion(double x, double y, double z);
  // A point of the frame in pixels (top-left origin) in design units.
  engine::Vec2 frameToDesign(double x, double y) const;

 private:
  host::Options options_;
  host::AppHooks& hooks_;
  host::HostInput input_;
  std::unique_ptr<engine::EngineServices> services_;
  GatedAudioBackend* audio_ = nullptr;  // owned by the services
  SDL_Window* window_ = nullptr;
  std::unique_ptr<engine::SdlRenderer> renderer_;
  bool sdlStarted_ = false;
  bool inBackground_ = false;
  double gameTime_ = 0;
  host::SampleClock sampleClock_;
  WebTilt tilt_;
  AssetWait assets_;
  engine::Acceleration scriptTilt_{0, 0, -1, 0};
  bool sensorNewer_ = false;
};

}  // namespace web
