// A picture stretched to any size with its corners kept: the cap insets cut
// it into three columns and three rows, and only the middle ones stretch.
#pragma once
#include <string>

#include "engine/core/ref_ptr.h"
#include "engine/render/sprite_frame.h"
#include "engine/scene/node.h"

namespace engine {

class NineSliceSprite : public Node {
 public:
  // capInsets: the stretchable middle, in the frame's coordinates
  // (top-left origin). A zero-size rectangle means the middle third.
  // The content size starts as the frame's original size.
  static NineSliceSprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets);
  static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
  bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
  const char* typeName() const override { return "NineSliceSprite"; }

  SpriteFrame* getSpriteFrame() const { return frame_; }
  const Rect& getCapInsets() const { return capInsets_; }
  void setCapInsets(const Rect& insets);
  // The size it is drawn at; same as the content size. Smaller than the
  // corners together, the corners shrink and the middle vanishes.
  void setPreferredSize(const Size& size) { setContentSize(size); }

  void draw(Renderer& renderer, const Transform& toWorld, float alpha) override;

 public:
  // Public for createNode; make one with a create function.
  NineSliceSprite() = default;

 private:
  RefPtr<SpriteFrame> frame_;
  Rect capInsets_;
};

}  // namespace engine
