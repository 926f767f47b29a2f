// Sound effects: play a file once (or looped) at a volume, pause, resume and
// end everything. The backend belongs to the engine's services (SDL_mixer in
// the program, a recording one in tests); the default one is silent.
#pragma once
#include <functional>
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
