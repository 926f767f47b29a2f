// The browser's host: makes the engine's services the way the desktop host
// does, but on the page's canvas (SDL drawing through WebGL), with the
// settings file on the page's lasting storage, the page's device, and
// sounds that wait for the player's first tap. The page (page/*.js)
// feeds it frames, touches, keys, typing, motion and the page's visibility.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/sdl_renderer.h"
#include "host/app_hooks.h"
#include "host/automation_host.h"
#include "host/host_input.h"
#include "host/lifecycle.h"
#include "host/options.h"
#include "web/asset_wait.h"
#include "web/gated_audio_backend.h"
#include "web/level_overlay.h"
#include "web/web_tilt.h"

namespace web {

class WebHost : public host::AutomationHost {
 public:
  WebHost(const host::Options& options, host::AppHooks& hooks, MotionReading::Convention motionGuess);
  // Ends the life cycle (the settings file is flushed and handed to the
  // page once more), then closes the canvas.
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
  // A frame of the page's own clock, tilted by the page's controls; the
  // player sees it.
  void runPageFrame(float dt);
  bool endRequested() const override { return lifecycle_.endRequested(); }
  host::HostInput& input() override { return lifecycle_.input(); }
  host::AppHooks& hooks() override { return lifecycle_.app(); }
  void enterBackground() override { lifecycle_.enterBackground(); }
  void enterForeground() override { lifecycle_.enterForeground(); }
  bool saveScreenshot(const std::string& path, std::string& error) override {
    return lifecycle_.saveScreenshot(path, error);
  }

  host::Lifecycle& lifecycle() { return lifecycle_; }
  bool inBackground() const { return lifecycle_.inBackground(); }
  GatedAudioBackend& audio() { return *audio_; }
  AssetWait& assets() { return assets_; }
  WebTilt& tilt() { return tilt_; }
  // A devicemotion sample (m/s²).
  void motion(double x, double y, double z);
  // A point of the frame in pixels (top-left origin) in design units.
  engine::Vec2 frameToDesign(double x, double y) const;

 private:
  host::Options options_;
  host::Lifecycle lifecycle_;
  GatedAudioBackend* audio_ = nullptr;  // owned by the services
  SDL_Window* window_ = nullptr;
  std::unique_ptr<engine::SdlRenderer> renderer_;
  std::unique_ptr<LevelOverlay> level_;  // draws into renderer_
  bool sdlStarted_ = false;
  WebTilt tilt_;
  AssetWait assets_;
  engine::Acceleration scriptTilt_{0, 0, -1, 0};
  bool sensorNewer_ = false;
};

}  // namespace web
