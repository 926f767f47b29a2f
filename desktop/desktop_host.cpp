#include "desktop/desktop_host.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "desktop/desktop_device.h"
#include "desktop/engine_frame.h"
#include "engine/backend/sdl/sdl_audio_backend.h"
#include "engine/core/log.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"

namespace desktop {
namespace {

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

// SDL falls back on drivers that show nothing when no display answers; they
// count only when asked for by name (SDL_VIDEODRIVER), as tests of the window do.
bool hasRealDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
  return !invisible || (asked && *asked);
}

}  // namespace

std::string dataDirectory(const Options& options) {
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

DesktopHost::DesktopHost(const Options& options, AppHooks& hooks) : options_(options), hooks_(hooks) {}

DesktopHost::~DesktopHost() {
  if (services_) {
    // No answer may reach a scene that is going away, and the scenes go
    // before the application that made them.
    services_->http().shutdown();
    services_->director().reset();
  }
  hooks_.end();
  // The pictures go while the renderer holding their uploads still exists.
  services_.reset();
  renderer_.reset();
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_Quit();
}

DesktopHost::OpenResult DesktopHost::open(std::string& error) {
  OpenResult result = OpenResult::Failed;
  openEngineServices();
  engine::Director& director = services_->director();
  director.getView().setFrameSize(static_cast<float>(options_.frameWidth),
                                  static_cast<float>(options_.frameHeight));
  if (!openVideo(error, result)) return result;
  openSettings();
  if (!openHttp(error)) return result;
  director.setRenderer(renderer_.get());
  director.setViewCreated(true);

  if (!hooks_.start()) {
    error = "the game did not start (see the lines above)";
    return OpenResult::Failed;
  }
  return OpenResult::Started;
}

void DesktopHost::openEngineServices() {
  engine::EngineServices::Setup setup;
  setup.resourceRoot = options_.assetsDir;
  setup.device = makeDesktopDevice(options_.language.value_or(languageFromEnvironment()), options_.platform,
                                   options_.headless);
  // Headless runs are silent but still decode and mix every sound.
  if (options_.headless) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  setup.audio = std::make_unique<engine::SdlAudioBackend>();
  services_ = std::make_unique<engine::EngineServices>(std::move(setup));
}

// Only once the program can run: a run that cannot start leaves no folder behind.
void DesktopHost::openSettings() {
  const std::string data = dataDirectory(options_);
  if (data.empty()) {
    engine::log("No $HOME to keep the settings in; they last until the program ends.");
    return;
  }
  services_->files().setWritablePath(data + "/");
  services_->store().open(data + "/settings.sqlite3");
}

bool DesktopHost::openHttp(std::string& error) {
  engine::HttpClient& http = services_->http();
  if (!options_.caFile.empty() && !http.setCaFile(options_.caFile)) {
    error = "cannot use the certificate authorities in " + options_.caFile;
    return false;
  }
  // Plain HTTP only for a local QA server named on the command line.
  if (options_.versionUrl.starts_with("http://")) http.setAllowPlainHttp(true);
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

  applyContextAttributes(hooks_.contextAttributes());
  SDL_Rect usable{0, 0, 0, 0};
  SDL_GetDisplayUsableBounds(0, &usable);
  SDL_Point size = fittedWindowSize(options_.frameWidth, options_.frameHeight, usable.w, usable.h);
  window_ = SDL_CreateWindow("Tindrakel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                             SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  renderer_ = engine::SdlRenderer::createForWindow(window_, view);
  if (!renderer_) error = "cannot draw into the window (see the line above)";
  // Typing starts only when a text field is focused.
  SDL_StopTextInput();
  return renderer_ != nullptr;
}

bool DesktopHost::listensForTilt() const { return gameListensForTilt(); }

void DesktopHost::runFrame(float dt, const engine::Acceleration& reading) {
  runEngineFrame(dt, reading, gameTime_);
  gameTime_ += dt;
}

bool DesktopHost::endRequested() const {
  return engine::Device::endRequested();
}

void DesktopHost::enterBackground() {
  if (inBackground_) return;
  inBackground_ = true;
  input_.touchCancelled();
  hooks_.enterBackground();
}

void DesktopHost::enterForeground() {
  if (!inBackground_) return;
  inBackground_ = false;
  hooks_.enterForeground();
}

bool DesktopHost::saveScreenshot(const std::string& path, std::string& error) {
  if (!renderer_) {
    error = "nothing to draw with";
    return false;
  }
  engine::Director::shared().drawScene(*renderer_);
  if (!renderer_->savePng(path)) {
    error = "cannot write the picture " + path;
    return false;
  }
  return true;
}

}  // namespace desktop
