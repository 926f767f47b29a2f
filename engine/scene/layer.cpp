/*
 * Nodes that take the window's size from the director when they start, and a variant that fills
 * its own box with one colour. The colour variant's init methods lead to the one with a width and
 * height, which runs the plain layer's init and then replaces the window size by the size asked
 * for.
 */
#include "engine/scene/layer.h"

#include "engine/backend/renderer.h"
#include "engine/core/create.h"
#include "engine/scene/director.h"

namespace engine {

Layer* Layer::create() { return engine::create<Layer>(&Layer::init); }

bool Layer::init() {
  setContentSize(Director::shared().getWinSize());
  return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
  return engine::create<LayerColor>(
      static_cast<bool (LayerColor::*)(const Color4B&)>(&LayerColor::initWithColor), color);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  return engine::create<LayerColor>(
      static_cast<bool (LayerColor::*)(const Color4B&, float, float)>(&LayerColor::initWithColor), color,
      width, height);
}

bool LayerColor::init() { return initWithColor(Color4B{0, 0, 0, 0}); }

bool LayerColor::initWithColor(const Color4B& color) {
  Size win = Director::shared().getWinSize();
  return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  // The call names Layer to avoid the virtual init, which would lead back here without end.
  if (!Layer::init()) return false;
  color_ = color;
  setContentSize(Size(width, height));
  return true;
}

void LayerColor::draw(Renderer& renderer, const Transform& toWorld, float alpha) {
  if (color_.a == 0) return;
  Vec2 origin = toWorld.apply({0, 0});
  Vec2 corner = toWorld.apply({getContentSize().width, getContentSize().height});
  renderer.fillRect(Rect(origin.x, origin.y, corner.x - origin.x, corner.y - origin.y), color_, alpha);
}

}  // namespace engine
