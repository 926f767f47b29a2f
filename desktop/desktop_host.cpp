#include "desktop/desktop_host.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <vector>

#include "desktop/window_icon.h"
#include "desktop/window_manager.h"
#include "engine/backend/sdl/sdl_audio_backend.h"
#include "engine/core/log.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "host/frame_capture.h"
#include "host/host_device.h"

namespace desktop {
namespace {

// Where the window keeps the player's choice of sway.
constexpr const char* kSwayKey = "DESKTOP_SWAY";

// A sampler's readings with the sway's lean added: the phone leans as the
// sway has it, and the controls lean it back.
class SwayedTilt final : public host::TiltSampler {
 public:
  SwayedTilt(host::TiltSampler& inner, const host::Sway& sway, int& samples, host::Tilt2& lean)
      : inner_(inner), sway_(sway), samples_(samples), lean_(lean) {}
  engine::Acceleration readingAt(double fraction) override {
    engine::Acceleration reading = inner_.readingAt(fraction);
    lean_ = sway_.at(++samples_ * host::kSampleSeconds);
    reading.x += lean_.x;
    reading.y += lean_.y;
    reading.z = host::restingZ(reading.x, reading.y);
    return reading;
  }

 private:
  host::TiltSampler& inner_;
  const host::Sway& sway_;
  int& samples_;
  host::Tilt2& lean_;
};

// Room left on the screen for the window's title bar and the desktop's panels.
constexpr double kScreenShareWidth = 0.95;
constexpr double kScreenShareHeight = 0.90;

void applyContextAttributes(const engine::ContextAttributes& attributes) {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.red);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.green);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blue);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alpha);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depth);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencil);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attributes.multisamplingCount > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attributes.multisamplingCount);
}

// What the player must know even when the log is silent (a window without
// --verbose), once.
void tellPlayer(const std::string& line) { std::fprintf(stderr, "tindrakel: %s\n", line.c_str()); }

// The folder, made if need be; false with the reason.
bool makeFolder(const std::string& path, std::string& why) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (!error && std::filesystem::is_directory(path, error)) return true;
  why = error ? error.message() : "it is not a folder";
  return false;
}

// SDL falls back on drivers that show nothing when no display answers; they
// count only when asked for by name (SDL_VIDEODRIVER), as tests of the window do.
bool hasRealDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
  return !invisible || (asked && *asked);
}

}  // namespace

std::string dataDirectory(const host::Options& options) {
  if (!options.dataDir.empty()) return options.dataDir;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tindrakel";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/tindrakel";
  return {};
}

SDL_Point fittedWindowSize(int frameWidth, int frameHeight, int usableWidth, int usableHeight) {
  double fit = 1;
  if (usableWidth > 0 && usableHeight > 0) {
    fit = std::min(
        {1.0, usableWidth * kScreenShareWidth / frameWidth, usableHeight * kScreenShareHeight / frameHeight});
  }
  return {std::max(1, static_cast<int>(std::lround(frameWidth * fit))),
          std::max(1, static_cast<int>(std::lround(frameHeight * fit)))};
}

DesktopHost::DesktopHost(const host::Options& options, host::AppHooks& hooks)
    : options_(options),
      // The desktop shows no ads, so it never asks for consent by itself
      // (F2 and the script's `host consent` still ask).
      lifecycle_(hooks, host::Lifecycle::LaunchConsent::Never) {}

DesktopHost::~DesktopHost() {
  lifecycle_.end();
  renderer_.reset();
  if (window_) {
    rememberPlacement();
    savePlacement();
    SDL_DestroyWindow(window_);
  }
  if (sdlStarted_) SDL_Quit();
}

DesktopHost::OpenResult DesktopHost::open(std::string& error) {
  OpenResult result = OpenResult::Failed;
  openEngineServices();
  engine::Director& director = lifecycle_.services().director();
  director.getView().setFrameSize(static_cast<float>(options_.frameWidth),
                                  static_cast<float>(options_.frameHeight));
  if (!openVideo(error, result)) return result;
  openSettings();
  if (!openHttp(error)) return result;
  swaySeed_ = options_.seed.value_or(std::random_device{}());
  swayOn_ = window_ ? engine::SettingsStore::shared().getBoolForKey(kSwayKey, true) : options_.sway;
  if (window_) {
    auto controls = std::make_unique<ControlsOverlay>(*renderer_);
    controls_ = controls.get();
    // A fresh install shows its player the controls.
    controls_->setShown(firstRun_);
    lifecycle_.setOverlay(std::move(controls));
  } else if (options_.drawEveryFrame) {
    // Headless, nothing shows a frame until a command needs its pixels, so
    // frames are drawn only then (saveScreenshot), unless asked for all.
    director.setRenderer(renderer_.get());
  }
  lifecycle_.setScreen(renderer_.get());
  if (!lifecycle_.start()) {
    error = "the game did not start (see the lines above)";
    return OpenResult::Failed;
  }
  return OpenResult::Started;
}

void DesktopHost::openEngineServices() {
  engine::EngineServices::Setup setup;
  setup.resourceRoot = options_.assetsDir;
  setup.device = host::makeHostDevice(options_.language.value_or(host::languageFromEnvironment()),
                                      options_.platform, options_.headless);
  // Headless runs are silent but still decode and mix every sound.
  if (options_.headless) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  setup.audio = std::make_unique<engine::SdlAudioBackend>();
  lifecycle_.makeServices(std::move(setup));
}

// A settings folder that cannot hold the settings is said once, on standard
// error whatever the log shows, and the game plays on without saving. Only
// once the program can run: a run that cannot start leaves no folder behind.
void DesktopHost::openSettings() {
  const std::string data = dataDirectory(options_);
  if (data.empty()) {
    tellPlayer("no $HOME to keep the settings in; nothing is saved this run");
    return;
  }
  std::string why;
  if (!makeFolder(data, why)) {
    tellPlayer("cannot keep the settings in " + data + " (" + why + "); nothing is saved this run");
    return;
  }
  lifecycle_.services().files().setWritablePath(data + "/");
  const bool opened = lifecycle_.services().store().open(data + "/settings.sqlite3");
  if (::access(data.c_str(), W_OK) != 0) {
    tellPlayer("the settings folder " + data + " is not writable (" + std::strerror(errno) +
               "); nothing is saved this run");
    return;
  }
  if (!opened) {
    tellPlayer("the settings file in " + data +
               " cannot be used; nothing is saved this run (--verbose says why)");
    return;
  }
  placementKept_ = true;
}

void DesktopHost::savePlacement() const {
  if (!placementKept_) return;
  // A new window is placed by its frame's corner (the window manager keeps
  // the frame where the window was asked to be), a moved one by its own: the
  // file keeps the frame's, or each run would come back lower by the title
  // bar and right by the border.
  WindowPlacement kept = placement_;
  kept.x -= frameBorders_.x;
  kept.y -= frameBorders_.y;
  kept.fullscreen = isFullscreen();
  std::string reason;
  if (!writePlacement(placementFile(dataDirectory(options_)), kept, reason))
    engine::logf("The window's place is not kept: %s.", reason.c_str());
}

bool DesktopHost::openHttp(std::string& error) {
  engine::HttpClient& http = lifecycle_.services().http();
  if (!options_.caFile.empty() && !http.setCaFile(options_.caFile)) {
    error = "cannot use the certificate authorities in " + options_.caFile;
    return false;
  }
  // Plain HTTP only for a local QA server named on the command line.
  if (options_.versionUrl.starts_with("http://")) http.setAllowPlainHttp(true);
  // Headless frames may lag the clock on a busy machine; the version answer
  // then still lands at the moment of game time it would on a phone.
  if (options_.headless) http.setPacedByGameTime(true);
  // The version check the first screen asks for waits for its first frame.
  http.setHoldUntilFirstFrame(true);
  return true;
}

bool DesktopHost::openVideo(std::string& error, OpenResult& result) {
  const engine::View& view = engine::Director::shared().getView();
  if (options_.headless) {
    sdlStarted_ = SDL_Init(0) == 0;
    renderer_ = engine::SdlRenderer::createOffscreen(view);
    if (!renderer_) error = "cannot make the offscreen frame (see the line above)";
    return renderer_ != nullptr;
  }

  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  auto noDisplay = [&](const std::string& why) {
    error = "no display to open a window on (" + why + "); run without one with --headless --script FILE";
    result = OpenResult::NoDisplay;
    return false;
  };
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER"))
    return noDisplay("$DISPLAY and $WAYLAND_DISPLAY are unset");
  sdlStarted_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!sdlStarted_) return noDisplay(SDL_GetError());
  if (!hasRealDisplay()) return noDisplay("no X11 or Wayland server answered");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0)
    engine::logf("No gamepads (%s); keys and mouse tilt the phone.", SDL_GetError());

  applyContextAttributes(lifecycle_.app().contextAttributes());
  if (!openWindow(error)) return false;
  renderer_ = engine::SdlRenderer::createForWindow(window_, view);
  if (!renderer_) error = "cannot draw into the window (see the line above)";
  if (renderer_) dressWindow();
  // Typing starts only when a text field is focused.
  SDL_StopTextInput();
  return renderer_ != nullptr;
}

// Where the last run left the window, else centred and fitted to the screen;
// never smaller than a readable frame; the ball as its icon.
bool DesktopHost::openWindow(std::string& error) {
  std::vector<SDL_Rect> displays;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(i, &usable) == 0) displays.push_back(usable);
  }
  const SDL_Point minimum = minimumWindowSize(options_.frameWidth, options_.frameHeight);
  const std::string data = dataDirectory(options_);
  const std::optional<WindowPlacement> kept =
      data.empty() ? std::nullopt : readPlacement(placementFile(data));
  firstRun_ = !kept;
  SDL_Rect place{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), 0, 0};
  if (kept) {
    place = fitPlacement(*kept, minimum, displays);
  } else {
    const SDL_Rect screen = displays.empty() ? SDL_Rect{0, 0, 0, 0} : displays.front();
    const SDL_Point size = fittedWindowSize(options_.frameWidth, options_.frameHeight, screen.w, screen.h);
    place.w = std::max(size.x, std::min(minimum.x, options_.frameWidth));
    place.h = std::max(size.y, std::min(minimum.y, options_.frameHeight));
  }
  window_ = SDL_CreateWindow("Tindrakel", place.x, place.y, place.w, place.h,
                             SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  rememberPlacement();
  placement_.fullscreen = kept && kept->fullscreen;
  return true;
}

// After the renderer is made: making it may make the window anew, and the
// new one would lack what was set on the old.
void DesktopHost::dressWindow() {
  const SDL_Point minimum = minimumWindowSize(options_.frameWidth, options_.frameHeight);
  SDL_SetWindowMinimumSize(window_, minimum.x, minimum.y);
  std::string why;
  if (SDL_Surface* icon = loadWindowIcon(options_.assetsDir, why)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  } else {
    engine::logf("The window has no icon: %s.", why.c_str());
  }
  if (placement_.fullscreen) toggleFullscreen();
}

void DesktopHost::rememberPlacement() {
  if (!window_ || isFullscreen() || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) return;
  SDL_GetWindowPosition(window_, &placement_.x, &placement_.y);
  SDL_GetWindowSize(window_, &placement_.width, &placement_.height);
  int top = 0, left = 0;
  // Fails where no window manager frames the window, or none says how.
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) frameBorders_ = {left, top};
}

bool DesktopHost::isFullscreen() const {
  return window_ && (fullscreenByHand_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
}

void DesktopHost::toggleFullscreen() {
  if (!window_) return;
  rememberPlacement();
  const bool leaving = isFullscreen();
  if (fullscreenByHand_ || (!leaving && !windowManagerRuns(window_))) {
    setFullscreenByHand(!leaving);
    return;
  }
  if (SDL_SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    engine::logf("Cannot change to or from full screen: %s", SDL_GetError());
    return;
  }
  // A window manager may give the window back at the full screen's size, or
  // at 0,0: it would be kept so for the next run.
  if (leaving) {
    SDL_SetWindowSize(window_, placement_.width, placement_.height);
    SDL_SetWindowPosition(window_, placement_.x, placement_.y);
  }
}

void DesktopHost::setFullscreenByHand(bool on) {
  if (on) {
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect bounds{0, 0, 0, 0};
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) {
      engine::logf("Cannot change to full screen: %s", SDL_GetError());
      return;
    }
    // Set first: the moves below must not be kept as the window's place.
    fullscreenByHand_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
  } else {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, placement_.width, placement_.height);
    SDL_SetWindowPosition(window_, placement_.x, placement_.y);
    fullscreenByHand_ = false;
  }
}

void DesktopHost::setSwayOn(bool on) {
  swayOn_ = on;
  engine::SettingsStore& store = engine::SettingsStore::shared();
  store.setBoolForKey(kSwayKey, on);
  store.flush();
}

// Each mission's sway starts at its "Go": the first frame the game listens
// for tilt, and again after a pause.
void DesktopHost::runFrame(float dt, host::TiltSampler& tilt) {
  const std::optional<host::SwayChallenge> challenge =
      swayOn_ && !realSensor_ && listensForTilt() ? lifecycle_.app().swayChallenge() : std::nullopt;
  if (!challenge) {
    sway_.reset();
    swayLean_ = {};
    lifecycle_.runFrame(dt, tilt);
  } else {
    if (!sway_ || challenge->mission != swayChallenge_->mission) {
      sway_.emplace(swaySeed_, *challenge);
      swayChallenge_ = challenge;
      swaySamples_ = 0;
    }
    SwayedTilt swayed(tilt, *sway_, swaySamples_, swayLean_);
    lifecycle_.runFrame(dt, swayed);
  }
}

void DesktopHost::runFrame(float dt, const engine::Acceleration& reading) {
  host::SteadyTilt steady(reading);
  runFrame(dt, steady);
}

}  // namespace desktop
