// Reads the text of a sprite sheet: an XML property list whose "frames"
// dictionary maps picture names to their place in the texture, and whose
// "metadata" dictionary names the texture. Knows nothing of files or caches.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/geometry.h"

namespace engine {

struct SheetFrame {
  std::string name;
  Rect rect;  // texture pixels, top-left origin, unrotated size
  bool rotated = false;
  Vec2 offset;
  Size originalSize;
};

struct Sheet {
  std::vector<SheetFrame> frames;
  std::string textureName;  // empty when the metadata names none
};

// False with the reason when the text is not a readable sheet.
bool readSheet(std::string_view text, Sheet& sheet, std::string& reason);

}  // namespace engine
