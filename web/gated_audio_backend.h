// Sounds that wait for the player: a browser lets a page make sound only
// after a tap or a key, so until the page says one happened (unlock()),
// every sound asked for is skipped, silently. Then SDL_mixer plays them.
#pragma once
#include <string>

#include "engine/backend/audio_backend.h"
#include "engine/backend/sdl/sdl_audio_backend.h"

namespace web {

class GatedAudioBackend : public engine::AudioBackend {
 public:
  int play(const std::string& fullPath, bool loop, float volume) override;
  void pauseAll() override;
  void resumeAll() override;
  void end() override;

  // Called from the page's first tap or key.
  void unlock() { unlocked_ = true; }
  bool unlocked() const { return unlocked_; }

 private:
  engine::SdlAudioBackend sounds_;
  bool unlocked_ = false;
};

}  // namespace web
