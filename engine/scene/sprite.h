// A picture node: a whole picture file or one frame of a sheet, optionally
// cut to a texture rectangle. Its content size is the shown rectangle (a
// trimmed sheet frame counts at its original, untrimmed size).
#pragma once
#include <string>

#include "engine/core/ref_ptr.h"
#include "engine/render/sprite_frame.h"
#include "engine/scene/node.h"

namespace engine {

class Sprite : public Node {
 public:
  // An empty sprite draws nothing until it gets a frame.
  static Sprite* create();
  // From a picture file found through the search paths; null if missing.
  static Sprite* create(const std::string& file);
  // From a frame of a loaded sheet; null if no sheet has it.
  static Sprite* createWithSpriteFrameName(const std::string& frameName);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  bool init() override;
  bool initWithFile(const std::string& file);
  bool initWithSpriteFrame(SpriteFrame* frame);
  const char* typeName() const override { return "Sprite"; }

  // Shows the whole new frame: the texture rectangle and the content size
  // become the frame's original size.
  // Null empties the sprite (a frame animation restoring an empty picture).
  void setSpriteFrame(SpriteFrame* frame);
  // Looks the frame up in the frame cache; keeps the current one if missing.
  void setSpriteFrame(const std::string& frameName);
  SpriteFrame* getSpriteFrame() const { return frame_; }
  // The frame's name, or empty for a picture file or an empty sprite.
  const std::string& getSpriteFrameName() const;
  // The picture file this sprite was made from (empty for sheet frames).
  const std::string& getFileName() const { return fileName_; }
  Texture* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

  // Shows only this rectangle of the current frame's picture, in the
  // frame's own coordinates (top-left origin); the content size follows it.
  void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return textureRect_; }

  void draw(Renderer& renderer, const Transform& toWorld, float alpha) override;

 public:
  // Public for createNode; make one with a create function.
  Sprite() = default;

 private:
  // Recomputes which texture pixels land where, so drawing only transforms.
  void updateQuad();

  RefPtr<SpriteFrame> frame_;
  std::string fileName_;
  Rect textureRect_;
  bool hasQuad_ = false;
  Rect quadSource_;  // texture pixels
  Rect quadLocal_;   // local coordinates, bottom-left origin
};

}  // namespace engine
