// Real picture and text files for tests of the picture pipeline: a private
// temporary folder, PNG files painted rectangle by rectangle, sheet text.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/math/geometry.h"

// Readable failure messages for the engine's geometry.
namespace engine {
inline void PrintTo(const Vec2& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const Size& s, std::ostream* out) { *out << s.width << "x" << s.height; }
inline void PrintTo(const Rect& r, std::ostream* out) {
  *out << "{(" << r.origin.x << ", " << r.origin.y << ") " << r.size.width << "x" << r.size.height << "}";
}
}  // namespace engine

namespace engine_test {

// A folder of its own for one test, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    static int serial = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("tk-pictures-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The full path of a file in the folder (sub-folders are created).
  std::string file(const std::string& name) const {
    std::filesystem::path full = path_ / name;
    std::filesystem::create_directories(full.parent_path());
    return full.string();
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// A rectangle of one colour, in pixels from the top-left corner.
struct Patch {
  int x, y, width, height;
  Rgba color;
};

// Writes a PNG of transparent pixels with the patches painted in order.
inline bool writePng(const std::string& path, int width, int height, const std::vector<Patch>& patches) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
  for (const Patch& patch : patches) {
    SDL_Rect rect{patch.x, patch.y, patch.width, patch.height};
    SDL_FillRect(surface, &rect,
                 SDL_MapRGBA(surface->format, patch.color.r, patch.color.g, patch.color.b, patch.color.a));
  }
  bool written = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return written;
}

inline bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace engine_test
