#include "engine/platform/engine_services.h"

#include <cassert>

#include "engine/backend/default/in_process_java_bridge.h"
#include "engine/backend/image_decoder.h"
#include "engine/core/autorelease_pool.h"
#include "engine/core/log.h"
#include "engine/platform/asset_faults.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/device.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/http_client.h"
#include "engine/platform/memory_release.h"
#include "engine/platform/settings_store.h"
#include "engine/render/font_cache.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"

namespace engine {
namespace {

EngineServices* innermost = nullptr;

}  // namespace

EngineServices::EngineServices() : EngineServices(Setup{}) {}

EngineServices::EngineServices(Setup setup) : outer_(innermost) {
  mapLargeBlocks();
  files_ = std::make_unique<FileUtils>();
  files_->setResourceRoot(setup.resourceRoot);
  assetFaults_ = std::make_unique<AssetFaults>();
  store_ = std::make_unique<SettingsStore>();
  setDevice(std::move(setup.device));
  setAudio(std::move(setup.audio));
  setSoundPath(nullptr);
  setJavaBridge(std::move(setup.javaBridge));
  http_ = std::make_unique<HttpClient>();
  images_ = makePlatformImageDecoder();
  textures_ = std::make_unique<TextureCache>(*images_);
  spriteFrames_ = std::make_unique<SpriteFrameCache>();
  fonts_ = std::make_unique<FontCache>();
  director_ = std::make_unique<Director>();
  innermost = this;
  // Opened last, so that a log line about the file already reaches a whole engine.
  if (!setup.settingsFile.empty()) store_->open(setup.settingsFile);
}

EngineServices::~EngineServices() {
  // Everything is still alive while the scenes go: nodes reach the director,
  // the caches and the store as they are released.
  http_->shutdown();
  director_->reset();
  AutoreleasePool::current().drain();
  spriteFrames_->removeAllSpriteFrames();
  textures_->removeAllTextures();
  fonts_->clear();
  store_->close();
  // Anything released from here on belongs to the services outside.
  innermost = outer_;
}

EngineServices& EngineServices::current() {
  if (innermost) return *innermost;
  assert(!"the engine was used before a host made its services");
  // A release build says so once and goes on with services of its own, so
  // a player's game does not stop; they are never destroyed, as objects
  // released during static destruction may still reach them.
  static EngineServices* unowned = [] {
    log("EngineServices: the engine was used before a host made its services.");
    return new EngineServices();
  }();
  return *unowned;
}

void EngineServices::setDevice(std::unique_ptr<DeviceBackend> device) {
  device_ = device ? std::move(device) : makeHostDeviceBackend();
}

void EngineServices::setAudio(std::unique_ptr<AudioBackend> audio) {
  audio_ = audio ? std::move(audio) : makeSilentAudioBackend();
}

void EngineServices::setSoundPath(std::function<std::string(const std::string&)> resolver) {
  if (resolver) {
    soundPath_ = std::move(resolver);
  } else {
    soundPath_ = [files = files_.get()](const std::string& name) { return files->fullPathForFilename(name); };
  }
}

void EngineServices::setJavaBridge(std::unique_ptr<JavaBridge> bridge) {
  javaBridge_ = bridge ? std::move(bridge) : std::make_unique<InProcessJavaBridge>();
}

}  // namespace engine
