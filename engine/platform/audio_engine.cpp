/*
 * Passes calls on to the audio backend of the current EngineServices and keeps no state of its
 * own. To play a sound, it resolves the name to a full path, checks the file and then starts the
 * backend.
 */
#include "engine/platform/audio_engine.h"

#include <algorithm>

#include "engine/platform/asset_faults.h"
#include "engine/platform/engine_services.h"

namespace engine {
namespace {

AudioBackend& backend() { return EngineServices::current().audio(); }

}  // namespace

int AudioEngine::play2d(const std::string& file, bool loop, float volume) {
  std::string fullPath = EngineServices::current().soundPath()(file);
  if (fullPath.empty()) {
    AssetFaults::shared().reportMissing(file);
    // -1 tells the caller that no sound was started.
    return -1;
  }
  // A sound whose bytes are not those installed still plays if it can.
  AssetFaults::shared().verify(fullPath);
  // A volume of 1.5 plays as 1, and -0.2 as 0.
  return backend().play(fullPath, loop, std::clamp(volume, 0.0f, 1.0f));
}

void AudioEngine::pauseAll() { backend().pauseAll(); }

void AudioEngine::resumeAll() { backend().resumeAll(); }

void AudioEngine::end() { backend().end(); }

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> next) {
  EngineServices::current().setAudio(std::move(next));
}

void AudioEngine::setPathResolver(std::function<std::string(const std::string&)> next) {
  EngineServices::current().setSoundPath(std::move(next));
}

}  // namespace engine
