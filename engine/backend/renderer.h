// What nodes draw through. Coordinates are window design units with the
// origin at the bottom left; the backend maps them to frame pixels.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/math/geometry.h"

namespace engine {

class Texture;

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void beginFrame() = 0;
  // Uploads the texture now rather than at its first draw (a preloaded
  // picture, between frames); a renderer that keeps no uploads does nothing.
  virtual void prepare(Texture& /*texture*/) {}
  virtual void endFrame() = 0;
  // Draws the texture's source rectangle (texture pixels, top-left origin)
  // into the destination rectangle (design units). A rotated source holds its
  // picture turned 90 degrees clockwise: it is turned back upright, so its
  // width fills the destination's height.
  virtual void drawTexture(Texture& texture, const Rect& source, const Rect& destination, float alpha,
                           bool rotated) = 0;
  virtual void fillRect(const Rect& destination, const Color4B& color, float alpha) = 0;
  // Clipping nests: each clip is intersected with the one around it.
  virtual void pushClip(const Rect& destination) = 0;
  virtual void popClip() = 0;

  // Clips to a node's own box (origin to size in its coordinates), mapped
  // to the window by toWorld.
  void pushBoxClip(const Transform& toWorld, const Size& size) {
    const Vec2 a = toWorld.apply(Vec2(0, 0));
    const Vec2 b = toWorld.apply(Vec2(size.width, size.height));
    pushClip(Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)));
  }
};

}  // namespace engine
