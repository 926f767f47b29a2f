/*
 * Records each play request in two parallel lists and returns its index as the id, starting at 0.
 */
#include "tests/support/recording_audio_backend.h"

namespace testing_support {

int RecordingAudioBackend::play(const std::string& fullPath, bool loop, float volume) {
  played.push_back(fullPath);
  plays.push_back({fullPath, loop, volume});
  return static_cast<int>(played.size()) - 1;
}

}  // namespace testing_support
