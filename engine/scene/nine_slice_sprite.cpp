/*
 * Draws a picture as a grid of nine parts so that its corners keep their size while the middle
 * stretches. The cap insets are held within the picture when they are set; draw then cuts both
 * axes into three bands, once in the picture's coordinates and once in the node's, and sends the
 * matching parts to the renderer. The frame must be in place before the insets are set, since they
 * are measured against its original size.
 */
#include "engine/scene/nine_slice_sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/renderer.h"
#include "engine/core/create.h"
#include "engine/render/sprite_frame_cache.h"

namespace engine {

namespace {

// Cut positions along one axis: four edges of the three bands.
struct Bands {
  float edge[4];
};

// Source bands from the insets; destination bands keep the caps and stretch
// the middle, or shrink the caps in proportion when there is no room.
void bandsFor(float sourceLength, float capStart, float capLength, float drawnLength, Bands& source,
              Bands& drawn) {
  source = {{0, capStart, capStart + capLength, sourceLength}};
  float first = capStart;
  float last = sourceLength - capStart - capLength;
  float caps = first + last;
  // For a source 30 long with caps of 10, a drawn length of 50 gives edges 0, 10, 40, 50. At
  // length 10 the caps are scaled by 10/20 and the edges become 0, 5, 5, 10, leaving no middle.
  if (caps > drawnLength && caps > 0) {
    first *= drawnLength / caps;
    last = drawnLength - first;
  }
  // Rounding could put the third edge just before the second; max keeps the middle from getting a
  // negative length.
  drawn = {{0, first, std::max(first, drawnLength - last), drawnLength}};
}

}  // namespace

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& frameName,
                                                            const Rect& capInsets) {
  return createWithSpriteFrame(SpriteFrameCache::shared().getSpriteFrameByName(frameName), capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  return engine::create<NineSliceSprite>(&NineSliceSprite::initWithSpriteFrame, frame, capInsets);
}

bool NineSliceSprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  if (!frame || !frame->getTexture() || !Node::init()) return false;
  frame_ = frame;
  setCapInsets(capInsets);
  setContentSize(frame->getOriginalSize());
  return true;
}

void NineSliceSprite::setCapInsets(const Rect& insets) {
  const Size& size = frame_ ? frame_->getOriginalSize() : Size();
  if (insets.size.width <= 0 || insets.size.height <= 0) {
    capInsets_ = Rect(size.width / 3, size.height / 3, size.width / 3, size.height / 3);
    return;
  }
  // Insets reaching outside the picture are clamped to it.
  float x0 = std::clamp(insets.minX(), 0.0f, size.width);
  float y0 = std::clamp(insets.minY(), 0.0f, size.height);
  // The lower limit is x0, so the width cannot be negative: on a picture 30 wide, insets from 20
  // to 40 become 20 to 30.
  float x1 = std::clamp(insets.maxX(), x0, size.width);
  float y1 = std::clamp(insets.maxY(), y0, size.height);
  capInsets_ = Rect(x0, y0, x1 - x0, y1 - y0);
}

void NineSliceSprite::draw(Renderer& renderer, const Transform& toWorld, float alpha) {
  if (!frame_ || alpha <= 0) return;
  const Size& original = frame_->getOriginalSize();
  const Size& drawnSize = getContentSize();
  Bands sourceX, drawnX, sourceY, drawnY;
  bandsFor(original.width, capInsets_.minX(), capInsets_.size.width, drawnSize.width, sourceX, drawnX);
  bandsFor(original.height, capInsets_.minY(), capInsets_.size.height, drawnSize.height, sourceY, drawnY);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      Rect part(sourceX.edge[column], sourceY.edge[row], sourceX.edge[column + 1] - sourceX.edge[column],
                sourceY.edge[row + 1] - sourceY.edge[row]);
      float drawnWidth = drawnX.edge[column + 1] - drawnX.edge[column];
      float drawnHeight = drawnY.edge[row + 1] - drawnY.edge[row];
      Rect shown, source;
      if (drawnWidth <= 0 || drawnHeight <= 0 || !frame_->locate(part, shown, source)) continue;
      // A trimmed frame may show only some of the part: keep its place, scaled.
      float sx = drawnWidth / part.size.width;
      float sy = drawnHeight / part.size.height;
      // With a part 10 wide drawn 40 wide, sx is 4, so a piece starting 2 into the part lands 8
      // into the band.
      float left = drawnX.edge[column] + (shown.minX() - part.minX()) * sx;
      float top = drawnY.edge[row] + (shown.minY() - part.minY()) * sy;
      // Rows run down from the top; local y runs up.
      Vec2 a = toWorld.apply(Vec2(left, drawnSize.height - top - shown.size.height * sy));
      Vec2 b = toWorld.apply(Vec2(left + shown.size.width * sx, drawnSize.height - top));
      // Two opposite corners are enough because the transform only moves and scales; min and abs
      // keep the rectangle's size positive when a scale is negative.
      renderer.drawTexture(
          *frame_->getTexture(), source,
          Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)), alpha,
          frame_->isRotated());
    }
  }
}

}  // namespace engine
