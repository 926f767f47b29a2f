// TrueType text: measuring and drawing single lines of UTF-8 text in an
// opened font. The program uses SDL_ttf (engine/backend/sdl); another
// platform links its own rasteriser. Used on the main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// How much of each pixel a drawn line covers (0 none, 255 all), row by row.
struct LineCoverage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;
};

// One font file opened at one point size.
class FontFace {
 public:
  virtual ~FontFace() = default;
  // A line's height, and the distance from one line's top to the next's.
  virtual int height() const = 0;
  virtual int lineSkip() const = 0;
  // Width of one line of valid UTF-8 text in pixels; 0 when it cannot be measured.
  virtual int measure(const std::string& line) = 0;
  // The line drawn with its top-left corner at (0, 0); false with a log line.
  virtual bool render(const std::string& line, LineCoverage& coverage) = 0;
};

class TextRasteriser {
 public:
  virtual ~TextRasteriser() = default;
  // Null, with a log line, when the font cannot be opened at that size.
  virtual std::unique_ptr<FontFace> open(const std::string& fullPath, int pointSize) = 0;
};

// Made by the platform's backend (engine/backend/sdl in the program).
std::unique_ptr<TextRasteriser> makePlatformTextRasteriser();

}  // namespace engine
