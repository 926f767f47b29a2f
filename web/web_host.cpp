#include "web/web_host.h"

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "game/app/screen_pictures.h"
#include "host/engine_frame.h"
#include "host/host_device.h"
#include "web/page_interface.h"
#include "web/web_device.h"

namespace web {

WebHost::WebHost(const host::Options& options, host::AppHooks& hooks, MotionReading::Convention motionGuess)
    : options_(options),
      // The page shows no ads, so it never asks for ad consent by itself:
      // the first screen is the game's own (a script may still ask: host consent).
      lifecycle_(hooks, host::Lifecycle::LaunchConsent::Never),
      tilt_(motionGuess) {}

WebHost::~WebHost() {
  // The pictures go while the renderer holding their uploads still exists.
  lifecycle_.end();
  level_.reset();
  renderer_.reset();
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_Quit();
}

bool WebHost::open() {
  engine::EngineServices::Setup setup;
  setup.resourceRoot = options_.assetsDir;
  // The desktop's device: in a browser its system opener is a new window;
  // headless, an address is logged as "open: ADDRESS".
  setup.device = std::make_unique<WebDevice>(host::makeHostDevice(
      options_.language.value_or(engine::LanguageType::English), options_.platform, options_.headless));
  auto audio = std::make_unique<GatedAudioBackend>();
  audio_ = audio.get();
  setup.audio = std::move(audio);
  engine::EngineServices& services = lifecycle_.makeServices(std::move(setup));

  engine::Director& director = services.director();
  director.getView().setFrameSize(static_cast<float>(options_.frameWidth),
                                  static_cast<float>(options_.frameHeight));
  // Only the automation's wait may yield to the browser (frame_clock.cpp);
  // SDL's own waits and its swap must not try, or the program would stop
  // where nothing can resume it.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  // The page reads the keys itself (page/input.js); SDL, listening on the
  // whole window, would swallow the typing meant for the page's text box.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  sdlStarted_ = SDL_Init(SDL_INIT_VIDEO) == 0;
  if (!sdlStarted_) {
    engine::logf("WebHost: SDL does not start: %s", SDL_GetError());
    return false;
  }
  // Without high-DPI scaling SDL makes the canvas exactly the frame, in
  // pixels, and the game draws on it directly; the page's style sheet
  // decides how large it shows.
  window_ = SDL_CreateWindow("Tindrakel", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             options_.frameWidth, options_.frameHeight, 0);
  if (!window_) {
    engine::logf("WebHost: no canvas to draw on: %s", SDL_GetError());
    return false;
  }
  // The 2D renderer never tests depth: without SDL's default depth buffer
  // the browser allocates and clears one buffer less for every frame.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  renderer_ = engine::SdlRenderer::createForCanvas(window_, director.getView());
  if (!renderer_) return false;

  services.files().setWritablePath(std::string(kDataDir) + "/");
  engine::SettingsStore& store = services.store();
  store.setFlushedListener([] { tk_page_store_flushed(kSettingsFile); });
  store.open(kSettingsFile, engine::SettingsStore::Journal::Rollback);

  engine::HttpClient& http = services.http();
  // Plain HTTP only for a QA server named in the address (?version-url=).
  if (options_.versionUrl.starts_with("http://")) http.setAllowPlainHttp(true);

  level_ = std::make_unique<LevelOverlay>(*renderer_);
  director.setRenderer(level_.get());
  lifecycle_.setScreen(renderer_.get());
  if (!lifecycle_.start()) {
    engine::log("WebHost: the game did not start (see the lines above)");
    return false;
  }
  // The page is still fetching some pictures: a screen decodes ahead only
  // those already in; the others are decoded when a screen is built of
  // them, which waits until they are in (AssetWait).
  director.setPreloadPlan([](const engine::Scene& scene) {
    const engine::Node* layer = scene.getLayer();
    std::vector<std::string> pictures =
        layer ? tindrakel::picturesToPreload(layer->getName()) : std::vector<std::string>();
    std::erase_if(pictures, [](const std::string& picture) { return !pictureArrived(picture); });
    return pictures;
  });
  assets_.update();
  return true;
}

void WebHost::runFrame(float dt, const engine::Acceleration& reading) {
  if (reading.x != scriptTilt_.x || reading.y != scriptTilt_.y || reading.z != scriptTilt_.z) {
    scriptTilt_ = reading;
    sensorNewer_ = false;
  }
  host::SteadyTilt steady(sensorNewer_ ? tilt_.sample() : reading);
  lifecycle_.runFrame(dt, steady);
  assets_.update();
}

void WebHost::runPageFrame(float dt) {
  tilt_.advance(dt);
  level_->update(lifecycle_.app(), lifecycle_.listensForTilt(), tilt_, dt);
  host::SteadyTilt steady(tilt_.sample());
  lifecycle_.runFrame(dt, steady);
  lifecycle_.frameShown();
  assets_.update();
}

void WebHost::motion(double x, double y, double z) {
  tilt_.motion(x, y, z);
  sensorNewer_ = true;
}

engine::Vec2 WebHost::frameToDesign(double x, double y) const {
  return engine::Director::shared().getView().convertFramePointToDesign(
      {static_cast<float>(x), static_cast<float>(y)});
}

}  // namespace web
