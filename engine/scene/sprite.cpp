/*
 * Draws a picture from a sprite frame, doing the geometry when the frame or rectangle changes
 * instead of on each draw. Setting a frame stores it and passes its original size to
 * setTextureRect, which sets the content size and has updateQuad work out the texture source and
 * the local target. The frame must be stored first, because updateQuad reads it. draw then only
 * transforms the cached target.
 */
#include "engine/scene/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/renderer.h"
#include "engine/core/create.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {
// getSpriteFrameName returns a reference, so the empty case needs a string that outlives the call.
const std::string kNoName;
}

Sprite* Sprite::create() { return engine::create<Sprite>(&Sprite::init); }

Sprite* Sprite::create(const std::string& file) {
  return engine::create<Sprite>(&Sprite::initWithFile, file);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
  return createWithSpriteFrame(SpriteFrameCache::shared().getSpriteFrameByName(frameName));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  return engine::create<Sprite>(&Sprite::initWithSpriteFrame, frame);
}

bool Sprite::init() { return Node::init(); }

bool Sprite::initWithFile(const std::string& file) {
  Texture* texture = TextureCache::shared().addImage(file);
  if (!texture ||
      !initWithSpriteFrame(SpriteFrame::create(
          texture, Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height))))
    return false;
  // Set last, because setSpriteFrame clears the name on the way through initWithSpriteFrame.
  fileName_ = file;
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame || !Node::init()) return false;
  setSpriteFrame(frame);
  return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    // Back to an empty sprite: it keeps its size but draws nothing.
    frame_.reset();
    fileName_.clear();
    hasQuad_ = false;
    return;
  }
  frame_ = frame;
  fileName_.clear();
  setTextureRect(Rect(0, 0, frame->getOriginalSize().width, frame->getOriginalSize().height));
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  if (SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(frameName)) setSpriteFrame(frame);
}

const std::string& Sprite::getSpriteFrameName() const { return frame_ ? frame_->getName() : kNoName; }

void Sprite::setTextureRect(const Rect& rect) {
  textureRect_ = rect;
  setContentSize(rect.size);
  updateQuad();
}

// With a texture rectangle of 100 by 80 at the origin and a shown part at (10, 5) sized 60 by 40,
// the local target starts at x = 10, y = 80 - 45 = 35.
void Sprite::updateQuad() {
  Rect shown;
  hasQuad_ = frame_ && frame_->getTexture() && frame_->locate(textureRect_, shown, quadSource_);
  if (!hasQuad_) return;
  // Frame coordinates run down from the rectangle's top; local ones run up.
  quadLocal_ = Rect(shown.minX() - textureRect_.minX(), textureRect_.maxY() - shown.maxY(), shown.size.width,
                    shown.size.height);
}

void Sprite::draw(Renderer& renderer, const Transform& toWorld, float alpha) {
  if (!hasQuad_ || alpha <= 0) return;
  // Two opposite corners give the upright rectangle; min and abs put them back in order when a
  // negative scale swaps them.
  Vec2 a = toWorld.apply(quadLocal_.origin);
  Vec2 b = toWorld.apply(Vec2(quadLocal_.maxX(), quadLocal_.maxY()));
  Rect destination(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
  renderer.drawTexture(*frame_->getTexture(), quadSource_, destination, alpha, frame_->isRotated());
}

}  // namespace engine
