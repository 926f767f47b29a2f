// Sound effects through SDL_mixer. SDL_mixer and the audio device open on
// the first play; without either the backend stays silent after one log
// line. Decoded sounds are kept per path until end().
#pragma once
#include <string>
#include <unordered_map>

#include "engine/backend/audio_backend.h"

struct Mix_Chunk;

namespace engine {

struct MixerLibrary;

class SdlAudioBackend : public AudioBackend {
 public:
  SdlAudioBackend() = default;
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  // The mixer channel, or -1 (no device, undecodable file, every channel busy).
  int play(const std::string& fullPath, bool loop, float volume) override;
  void pauseAll() override;
  void resumeAll() override;
  // Stops and frees everything and closes the device; a later play opens it again.
  void end() override;

 private:
  bool ensureOpen();
  Mix_Chunk* chunkFor(const std::string& fullPath);

  enum class Device { Untried, Open, Unavailable };
  Device device_ = Device::Untried;
  const MixerLibrary* mixer_ = nullptr;                 // set when the device is first opened
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null: failed to decode
};

}  // namespace engine
