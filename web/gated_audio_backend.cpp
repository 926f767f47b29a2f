/*
 * A sound asked for before unlock() is dropped, not queued: play answers -1 and sounds_ never gets
 * the call.
 */
#include "web/gated_audio_backend.h"

namespace web {

int GatedAudioBackend::play(const std::string& fullPath, bool loop, float volume) {
  if (!unlocked_) return -1;
  return sounds_.play(fullPath, loop, volume);
}

void GatedAudioBackend::pauseAll() { sounds_.pauseAll(); }

void GatedAudioBackend::resumeAll() { sounds_.resumeAll(); }

void GatedAudioBackend::end() { sounds_.end(); }

}  // namespace web
