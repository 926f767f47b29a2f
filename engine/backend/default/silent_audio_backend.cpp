// The sound backend of services whose host chose none: nothing plays.
#include "engine/backend/audio_backend.h"

namespace engine {
namespace {

class SilentAudioBackend : public AudioBackend {
 public:
  int play(const std::string&, bool, float) override { return -1; }
  void pauseAll() override {}
  void resumeAll() override {}
  void end() override {}
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentAudioBackend() { return std::make_unique<SilentAudioBackend>(); }

}  // namespace engine
