/*
 * Maps parts of an original, untrimmed picture to the texture pixels that hold them. create()
 * fixes the geometry, getTrimmedRect() places the kept pixels in the original, and locate() cuts a
 * part against that place and follows the turn of a rotated frame.
 */
#include "engine/render/sprite_frame.h"

#include <algorithm>
#include <new>

#include "engine/core/create.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
  return engine::create<SpriteFrame>([&](SpriteFrame& frame) {
    frame.texture_ = texture;
    frame.rect_ = rect;
    frame.rotated_ = rotated;
    frame.offset_ = offset;
    // Both sides must be positive; otherwise the picture counts as untrimmed and takes the
    // rectangle's size.
    frame.originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return true;
  });
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
  return create(texture, rect, false, Vec2(), rect.size);
}

Rect SpriteFrame::getTrimmedRect() const {
  const Size& trimmed = rect_.size;
  // Original 100x80, trimmed 60x40, offset (10, 5): left is 20 + 10 = 30, bottom 20 + 5 = 25, and
  // so the top is 80 - 25 - 40 = 15.
  float left = (originalSize_.width - trimmed.width) / 2 + offset_.x;
  float bottom = (originalSize_.height - trimmed.height) / 2 + offset_.y;
  return Rect(left, originalSize_.height - bottom - trimmed.height, trimmed.width, trimmed.height);
}

bool SpriteFrame::locate(const Rect& part, Rect& shown, Rect& source) const {
  Rect trimmed = getTrimmedRect();
  float x0 = std::max(part.minX(), trimmed.minX());
  float y0 = std::max(part.minY(), trimmed.minY());
  float x1 = std::min(part.maxX(), trimmed.maxX());
  float y1 = std::min(part.maxY(), trimmed.maxY());
  // Parts that merely touch the pixels' edge show nothing; shown and source stay untouched.
  if (x1 <= x0 || y1 <= y0) return false;
  shown = Rect(x0, y0, x1 - x0, y1 - y0);
  // The same part relative to the trimmed pixels, upright.
  float u = x0 - trimmed.minX();
  float v = y0 - trimmed.minY();
  if (!rotated_) {
    source = Rect(rect_.origin.x + u, rect_.origin.y + v, shown.size.width, shown.size.height);
  } else {
    // Turned clockwise: the upright top edge is the stored right edge.
    source = Rect(rect_.origin.x + rect_.size.height - v - shown.size.height, rect_.origin.y + u,
                  shown.size.height, shown.size.width);
  }
  return true;
}

}  // namespace engine
