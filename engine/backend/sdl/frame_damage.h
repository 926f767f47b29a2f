// What changed between two frames, from what each drew: every draw of one
// that the other does not make in the same order marks its bounds, before
// and after, as to be repainted. Two frames whose draws match paint the same
// pixels everywhere else, since each pixel there meets the same draws in the
// same order. The marks are merged into a few rectangles, or into the whole
// frame once they cover most of it.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

class Texture;

// One draw of a frame as the SDL renderer records it, in frame pixels.
struct RecordedDraw {
  enum class Kind : uint8_t { Picture, Fill };
  Kind kind = Kind::Picture;
  bool rotated = false;
  SDL_BlendMode blendMode = SDL_BLENDMODE_BLEND;
  Uint8 alpha = 255;
  SDL_Color color{};
  Texture* texture = nullptr;  // pictures, valid only while their frame is drawn
  uint64_t serial = 0;         // the texture's, to compare frames by
  SDL_Rect from{};             // the picture's part, texture pixels
  SDL_Rect target{};
  SDL_Rect clip{};    // within the frame
  SDL_Rect bounds{};  // what the draw can touch: its target within its clip

  bool sameAs(const RecordedDraw& other) const;
};

class FrameDamage {
 public:
  // At most this many rectangles are repainted; more are merged.
  static constexpr size_t kMaxAreas = 4;

  // The areas where `now` differs from `before`.
  void compare(const std::vector<RecordedDraw>& before, const std::vector<RecordedDraw>& now,
               const SDL_Rect& frame);
  void setWhole(const SDL_Rect& frame);
  const std::vector<SDL_Rect>& areas() const { return areas_; }
  bool empty() const { return areas_.empty(); }
  uint64_t pixels() const;

 private:
  // Marks the draws of each list that the longest common run of both leaves out.
  void matchDraws(const std::vector<RecordedDraw>& before, const std::vector<RecordedDraw>& now, size_t start,
                  size_t beforeEnd, size_t nowEnd);
  void add(SDL_Rect area);

  std::vector<SDL_Rect> areas_;
  std::vector<uint16_t> table_;
  std::vector<bool> beforeMatched_;
  std::vector<bool> nowMatched_;
};

}  // namespace engine
