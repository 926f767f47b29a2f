// The one owner of the engine's global state: the director (with its
// scheduler, actions, events and view), the texture, sprite-frame and font
// caches, the asset search paths, the settings store, the sound backend, the
// HTTP client, the picture decoder, the device and the Java bridge.
//
// A host (the desktop program, a test fixture, a benchmark's harness) makes
// one. While it lives, every X::shared() and the static fronts (AudioEngine,
// Device) answer from it; when it goes, everything it made goes with it, in
// the reverse order, and the next one starts as a fresh process would.
// Reaching the engine while none lives is the host's error: a debug build
// stops at it, a release build logs it once.
// Main thread only; services made inside another's lifetime stack on it.
//
// The backends, by interface (engine/backend/*.h): what each build uses,
// and who chooses it. Link-time ones come from cmake/platform_*.cmake; the
// host hands the rest to Setup (or the director, for the renderer); a
// backend a host leaves empty is the default one (engine/backend/default).
//
//   interface          desktop                          web
//   Renderer           SdlRenderer, window or           SdlRenderer on the page's
//                      offscreen (backend/sdl)          canvas (SDL's web port)
//   TextRasteriser     SDL_ttf (backend/sdl)            the same
//   ImageDecoder       libpng (backend/png)             the same
//   AudioBackend       SdlAudioBackend, SDL_mixer       web::GatedAudioBackend:
//                      (backend/sdl)                    SDL_mixer after a first tap
//   HttpWorker         libcurl on a thread of its       the browser's Fetch API
//                      own (backend/curl)               (backend/browser)
//   launchOpener       xdg-open (backend/posix)         a new browsing context
//                                                       (backend/browser)
//   DeviceBackend      host::makeHostDevice (host/)     the same
//   JavaBridge         InProcessJavaBridge with the     the same
//                      consent host (host/)
//
// The settings store is one class (engine/platform/settings_store.h) over
// SQLite (backend/sqlite) on both: a file in the data folder, or the page's
// persisted /data folder. On Android the Java bridge is android::JniJavaBridge.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/java_bridge.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/device.h"

namespace engine {

class AssetFaults;
class Director;
class FileUtils;
class FontCache;
class HttpClient;
class ImageDecoder;
class SettingsStore;
class SpriteFrameCache;
class TextureCache;

class EngineServices {
 public:
  // What a host chooses; everything left empty takes the engine's default.
  struct Setup {
    std::string resourceRoot;                // the assets folder
    std::string settingsFile;                // empty: the store lives in memory
    std::unique_ptr<DeviceBackend> device;   // null: a desktop device
    std::unique_ptr<AudioBackend> audio;     // null: silent
    std::unique_ptr<JavaBridge> javaBridge;  // null: an in-process bridge without methods
  };

  EngineServices();
  explicit EngineServices(Setup setup);
  // Drops the pending HTTP answers, the scenes, listeners and actions, the
  // cached pictures and fonts; flushes and closes the settings file.
  ~EngineServices();
  EngineServices(const EngineServices&) = delete;
  EngineServices& operator=(const EngineServices&) = delete;

  // The innermost living services.
  static EngineServices& current();

  Director& director() { return *director_; }
  TextureCache& textures() { return *textures_; }
  SpriteFrameCache& spriteFrames() { return *spriteFrames_; }
  FontCache& fonts() { return *fonts_; }
  FileUtils& files() { return *files_; }
  ImageDecoder& images() { return *images_; }
  AssetFaults& assetFaults() { return *assetFaults_; }
  SettingsStore& store() { return *store_; }
  HttpClient& http() { return *http_; }

  DeviceBackend& device() { return *device_; }
  void setDevice(std::unique_ptr<DeviceBackend> device);
  // Set by the device when the application asks to end; the host reads it.
  std::atomic<bool>& endRequested() { return endRequested_; }

  AudioBackend& audio() { return *audio_; }
  void setAudio(std::unique_ptr<AudioBackend> audio);
  // Turns a sound's file name into the full path played; by default the
  // asset search paths.
  const std::function<std::string(const std::string&)>& soundPath() const { return soundPath_; }
  void setSoundPath(std::function<std::string(const std::string&)> resolver);

  JavaBridge& javaBridge() { return *javaBridge_; }
  void setJavaBridge(std::unique_ptr<JavaBridge> bridge);

 private:
  EngineServices* outer_ = nullptr;
  std::atomic<bool> endRequested_{false};
  // Made in this order, torn down in the reverse one.
  std::unique_ptr<FileUtils> files_;
  std::unique_ptr<AssetFaults> assetFaults_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<DeviceBackend> device_;
  std::unique_ptr<AudioBackend> audio_;
  std::function<std::string(const std::string&)> soundPath_;
  std::unique_ptr<JavaBridge> javaBridge_;
  std::unique_ptr<HttpClient> http_;
  // The picture decoder outlives the texture cache whose worker uses it.
  std::unique_ptr<ImageDecoder> images_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<SpriteFrameCache> spriteFrames_;
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<Director> director_;
};

}  // namespace engine
