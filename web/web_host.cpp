#include "web/web_host.h"

#include <emscripten.h>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "game/app/screen_pictures.h"
#include "host/engine_frame.h"
#include "host/frame_capture.h"
#include "host/host_device.h"

namespace web {
namespace {

// page/persistence.js keeps the file in IndexedDB; a flush during a save is
// saved again right after it, never lost.
EM_JS(void, tk_page_store_flushed, (const char* path),
      { Module.tindrakelHost.storeFlushed(UTF8ToString(path)); });

}  // namespace

WebHost::WebHost(const host::Options& options, host::AppHooks& hooks, MotionReading::Convention motionGuess)
    : options_(options), hooks_(hooks), tilt_(motionGuess) {}

WebHost::~WebHost() {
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

bool WebHost::open() {
  engine::EngineServices::Setup setup;
  setup.resourceRoot = options_.assetsDir;
  // The desktop's device: in a browser its system opener is a new window;
  // headless, an address is logged as "open: ADDRESS".
  setup.device = host::makeHostDevice(options_.language.value_or(engine::LanguageType::English),
                                      options_.platform, options_.headless);
  auto audio = std::make_unique<GatedAudioBackend>();
  audio_ = audio.get();
  setup.audio = std::move(audio);
  services_ = std::make_unique<engine::EngineServices>(std::move(setup));

  engine::Director& director = services_->director();
  director.getView().setFrameSize(static_cast<float>(options_.frameWidth),
                                  static_cast<float>(options_.frameHeight));
  // Only the automation's wait may yield to the browser (frame_clock.cpp);
  // SDL's own waits and its swap must not try, or the program would stop
  // where nothing can resume it.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  // The page reads the keys itself (page/host.js); SDL, listening on the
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
  renderer_ = engine::SdlRenderer::createForCanvas(window_, director.getView());
  if (!renderer_) return false;

  services_->files().setWritablePath("/data/");
  engine::SettingsStore& store = services_->store();
  store.setFlushedListener([] { tk_page_store_flushed(kSettingsFile); });
  store.open(kSettingsFile, engine::SettingsStore::Journal::Rollback);

  engine::HttpClient& http = services_->http();
  // Plain HTTP only for a QA server named in the address (?version-url=).
  if (options_.versionUrl.starts_with("http://")) http.setAllowPlainHttp(true);

  director.setRenderer(renderer_.get());
  director.setViewCreated(true);
  if (!hooks_.start()) {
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
  host::runEngineFrame(dt, steady, sampleClock_, gameTime_);
  gameTime_ += dt;
  assets_.update();
}

void WebHost::runPageFrame(float dt) {
  host::SteadyTilt steady(tilt_.sample());
  host::runEngineFrame(dt, steady, sampleClock_, gameTime_);
  gameTime_ += dt;
  assets_.update();
}

void WebHost::motion(double x, double y, double z) {
  tilt_.motion(x, y, z);
  sensorNewer_ = true;
}

bool WebHost::endRequested() const { return engine::Device::endRequested(); }

void WebHost::enterBackground() {
  if (inBackground_) return;
  inBackground_ = true;
  input_.touchCancelled();
  hooks_.enterBackground();
}

void WebHost::enterForeground() {
  if (!inBackground_) return;
  inBackground_ = false;
  hooks_.enterForeground();
}

bool WebHost::saveScreenshot(const std::string& path, std::string& error) {
  if (!renderer_) {
    error = "nothing to draw with";
    return false;
  }
  return host::saveFramePng(*renderer_, path, error);
}

engine::Vec2 WebHost::frameToDesign(double x, double y) const {
  return engine::Director::shared().getView().convertFramePointToDesign(
      {static_cast<float>(x), static_cast<float>(y)});
}

}  // namespace web
