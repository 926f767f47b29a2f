#include "engine/platform/audio_engine.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

class SilentAudioBackend : public AudioBackend {
 public:
  int play(const std::string&, bool, float) override { return -1; }
  void pauseAll() override {}
  void resumeAll() override {}
  void end() override {}
};

std::string existingFile(const std::string& file) {
  std::error_code error;
  return std::filesystem::is_regular_file(file, error) ? file : std::string();
}

std::unique_ptr<AudioBackend>& backend() {
  static std::unique_ptr<AudioBackend> current = std::make_unique<SilentAudioBackend>();
  return current;
}

std::function<std::string(const std::string&)>& resolver() {
  static std::function<std::string(const std::string&)> current = existingFile;
  return current;
}

}  // namespace

int AudioEngine::play2d(const std::string& file, bool loop, float volume) {
  std::string fullPath = resolver()(file);
  if (fullPath.empty()) return -1;
  return backend()->play(fullPath, loop, std::clamp(volume, 0.0f, 1.0f));
}

void AudioEngine::pauseAll() { backend()->pauseAll(); }

void AudioEngine::resumeAll() { backend()->resumeAll(); }

void AudioEngine::end() { backend()->end(); }

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> next) {
  backend() = next ? std::move(next) : std::make_unique<SilentAudioBackend>();
}

void AudioEngine::setPathResolver(std::function<std::string(const std::string&)> next) {
  resolver() = next ? std::move(next) : existingFile;
}

}  // namespace engine
