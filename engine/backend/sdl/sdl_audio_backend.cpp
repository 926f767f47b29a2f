/*
 * Plays sound files on a fixed pool of mixer channels. A play passes through ensureOpen(), then
 * chunkFor(), and then takes a free channel. The device state gates the rest: pausing, resuming
 * and closing reach the mixer only while it is Open.
 */
#include "engine/backend/sdl/sdl_audio_backend.h"

#include <SDL.h>

#include <cmath>

#include "engine/backend/sdl/mixer_library.h"
#include "engine/core/log.h"
#include "engine/platform/asset_faults.h"

namespace engine {
namespace {
constexpr int kChannels = 16;
}

SdlAudioBackend::~SdlAudioBackend() { end(); }

bool SdlAudioBackend::ensureOpen() {
  // A failed opening sticks: later plays return here without another try or log line until end()
  // resets the state.
  if (device_ != Device::Untried) return device_ == Device::Open;
  mixer_ = mixerLibrary();
  if (!mixer_) {
    device_ = Device::Unavailable;
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logf("No audio device (%s); sounds stay silent.", SDL_GetError());
    device_ = Device::Unavailable;
    return false;
  }
  mixer_->init(MIX_INIT_OGG);
  if (mixer_->openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    logf("No audio device (%s); sounds stay silent.", Mix_GetError());
    // Undone here because end() closes only a device that reached Open.
    mixer_->quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = Device::Unavailable;
    return false;
  }
  mixer_->allocateChannels(kChannels);
  device_ = Device::Open;
  return true;
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& fullPath) {
  auto found = chunks_.find(fullPath);
  if (found != chunks_.end()) return found->second;
  Mix_Chunk* chunk = mixer_->loadWav(fullPath.c_str());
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
  int channel = mixer_->groupAvailable(-1);
  // With all channels busy the new sound is dropped, rather than cutting off one that is playing.
  if (channel < 0) return -1;
  // Scales 0..1 to the mixer's 0..128: 0.5 gives 64.
  mixer_->volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
  return mixer_->playChannel(channel, chunk, loop ? -1 : 0);
}

void SdlAudioBackend::pauseAll() {
  if (device_ == Device::Open) mixer_->pause(-1);
}

void SdlAudioBackend::resumeAll() {
  if (device_ == Device::Open) mixer_->resume(-1);
}

void SdlAudioBackend::end() {
  if (device_ == Device::Open) {
    // Channels stop before their chunks are freed, as a playing channel still reads its chunk.
    mixer_->haltChannel(-1);
    for (auto& [path, chunk] : chunks_) {
      if (chunk) mixer_->freeChunk(chunk);
    }
    mixer_->closeAudio();
    mixer_->quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  chunks_.clear();
  // Also leaves Unavailable, so the next play tries the device afresh; a second end() finds
  // nothing to close.
  device_ = Device::Untried;
}

}  // namespace engine
