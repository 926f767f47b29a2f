// A named rectangle of a texture (one picture of a sheet). A sheet may trim
// a picture's transparent border: the frame then keeps the trimmed pixels
// and remembers the original size and where the pixels sat in it.
#pragma once
#include <string>

#include "engine/core/create.h"
#include "engine/core/ref_ptr.h"
#include "engine/math/geometry.h"
#include "engine/render/texture.h"

namespace engine {

class SpriteFrame : public Ref {
 public:
  // rect: in texture pixels (top-left origin); for a rotated frame the rect
  // is the unrotated size and the pixels lie turned 90 degrees clockwise in
  // the texture (rect.size.height wide, rect.size.width high).
  // offset: centre of the trimmed pixels minus centre of the original
  // picture, y up. A zero original size means the picture was not trimmed.
  static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                             const Size& originalSize);
  static SpriteFrame* create(Texture* texture, const Rect& rect);

  Texture* getTexture() const { return texture_; }
  const Rect& getRect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  const Vec2& getOffset() const { return offset_; }
  const Size& getOriginalSize() const { return originalSize_; }
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }

  // Where the trimmed pixels sit in the original picture (top-left origin).
  Rect getTrimmedRect() const;
  // For a part of the original picture (top-left origin): the part that has
  // pixels (shown) and the texture pixels that hold it (source, as stored:
  // turned when the frame is rotated). False when the part shows nothing.
  bool locate(const Rect& part, Rect& shown, Rect& source) const;

 private:
  ENGINE_CREATABLE;
  SpriteFrame() = default;
  RefPtr<Texture> texture_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
  std::string name_;
};

}  // namespace engine
