// An audio backend that plays nothing and remembers what it was asked, for
// tests of the code that plays sounds.
#pragma once
#include <string>
#include <vector>

#include "engine/backend/audio_backend.h"

namespace testing_support {

class RecordingAudioBackend : public engine::AudioBackend {
 public:
  struct Play {
    std::string fullPath;
    bool loop = false;
    float volume = 1.0f;
  };

  // Ids are the position in `played`.
  int play(const std::string& fullPath, bool loop, float volume) override;
  void pauseAll() override { ++pauseAllCount; }
  void resumeAll() override { ++resumeAllCount; }
  void end() override { ++endCount; }

  std::vector<std::string> played;  // full paths, in order
  std::vector<Play> plays;          // the same calls with loop and volume
  int pauseAllCount = 0;
  int resumeAllCount = 0;
  int endCount = 0;
};

}  // namespace testing_support
