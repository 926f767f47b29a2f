// Opened TrueType fonts by file and whole point size, shared by all labels.
// SDL_ttf is started on first use; it needs no video subsystem.
#pragma once
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

namespace engine {

class FontCache {
 public:
  static FontCache& shared();
  ~FontCache();

  // Null with one log line (the first time) when the font cannot be opened.
  TTF_Font* font(const std::string& fullPath, int pointSize);
  void clear();

 private:
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  bool started_ = false;
};

}  // namespace engine
