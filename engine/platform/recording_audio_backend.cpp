/*
 * Records each play in two parallel lists and returns its index, 0 for the first.
 */
#include "engine/platform/recording_audio_backend.h"

namespace engine {

int RecordingAudioBackend::play(const std::string& fullPath, bool loop, float volume) {
  played.push_back(fullPath);
  plays.push_back({fullPath, loop, volume});
  return static_cast<int>(played.size()) - 1;
}

}  // namespace engine
