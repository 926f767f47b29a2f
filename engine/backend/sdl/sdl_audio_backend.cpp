#include "engine/backend/sdl/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/asset_faults.h"

namespace engine {
namespace {
constexpr int kChannels = 16;
}

SdlAudioBackend::~SdlAudioBackend() { end(); }

bool SdlAudioBackend::ensureOpen() {
  if (device_ != Device::Untried) return device_ == Device::Open;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logf("No audio device (%s); sounds stay silent.", SDL_GetError());
    device_ = Device::Unavailable;
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    logf("No audio device (%s); sounds stay silent.", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = Device::Unavailable;
    return false;
  }
  Mix_AllocateChannels(kChannels);
  device_ = Device::Open;
  return true;
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& fullPath) {
  auto found = chunks_.find(fullPath);
  if (found != chunks_.end()) return found->second;
  Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
  if (!chunk) {
    logf("Cannot load the sound %s: %s.", fullPath.c_str(), Mix_GetError());
    AssetFaults::shared().report(fullPath, "it is not a sound the game can play");
  }
  chunks_.emplace(fullPath, chunk);  // a failure too, so it is reported once
  return chunk;
}

int SdlAudioBackend::play(const std::string& fullPath, bool loop, float volume) {
  if (!ensureOpen()) return -1;
  Mix_Chunk* chunk = chunkFor(fullPath);
  if (!chunk) return -1;
  // Set the volume of a free channel before it starts, so no sample plays too loud.
  int channel = Mix_GroupAvailable(-1);
  if (channel < 0) return -1;
  Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
  return Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void SdlAudioBackend::pauseAll() {
  if (device_ == Device::Open) Mix_Pause(-1);
}

void SdlAudioBackend::resumeAll() {
  if (device_ == Device::Open) Mix_Resume(-1);
}

void SdlAudioBackend::end() {
  if (device_ == Device::Open) {
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) {
      if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  chunks_.clear();
  device_ = Device::Untried;
}

}  // namespace engine
