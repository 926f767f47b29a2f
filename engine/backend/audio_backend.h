// What plays the sound effects: SDL_mixer in the program (backend/sdl), a
// gated SDL_mixer one on the web, silent when the host chooses none
// (backend/default). The game plays sounds through AudioEngine
// (engine/platform/audio_engine.h), never through a backend.
#pragma once
#include <memory>
#include <string>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Returns an id for the playing sound, or -1 when nothing plays.
  virtual int play(const std::string& fullPath, bool loop, float volume) = 0;
  virtual void pauseAll() = 0;
  virtual void resumeAll() = 0;
  // Stops every sound and frees what the backend holds.
  virtual void end() = 0;
};

std::unique_ptr<AudioBackend> makeSilentAudioBackend();

}  // namespace engine
