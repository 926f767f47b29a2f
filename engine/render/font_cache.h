// Opened TrueType fonts by file and whole point size, shared by all labels,
// through the platform's text rasteriser (made on first use).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/backend/text_rasteriser.h"

namespace engine {

class FontCache {
 public:
  static FontCache& shared();
  ~FontCache();

  // Null with one log line (the first time) when the font cannot be opened.
  FontFace* font(const std::string& fullPath, int pointSize);
  void clear();

 private:
  // Declared first so that it outlives the fonts it opened.
  std::unique_ptr<TextRasteriser> rasteriser_;
  std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> fonts_;
};

}  // namespace engine
