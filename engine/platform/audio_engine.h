// Sound effects: play a file once (or looped) at a volume, pause, resume and
// end everything. The backend (engine/backend/audio_backend.h) belongs to the
// engine's services (SDL_mixer in the program, a recording one in tests); the
// default one is silent.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/audio_backend.h"

namespace engine {

class AudioEngine {
 public:
  // A missing file plays nothing and returns -1; that is not an error.
  static int play2d(const std::string& file, bool loop = false, float volume = 1.0f);
  static void pauseAll();
  static void resumeAll();
  static void end();

  // Replaces the current services' backend; null restores the silent one.
  static void setBackend(std::unique_ptr<AudioBackend> backend);
  // Turns an asset name into a full path, or "" when there is no such file.
  // Null restores the default: the asset search paths.
  static void setPathResolver(std::function<std::string(const std::string&)> resolver);
};

}  // namespace engine
