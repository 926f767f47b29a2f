// A window-sized node; the game's scenes and full-window widgets derive from it.
#pragma once
#include "engine/scene/node.h"

namespace engine {

class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
  const char* typeName() const override { return "Layer"; }

 public:
  Layer() = default;
};

// A layer filled with one RGBA colour (alpha included).
class LayerColor : public Layer {
 public:
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);
  bool init() override;
  bool initWithColor(const Color4B& color);
  bool initWithColor(const Color4B& color, float width, float height);
  const char* typeName() const override { return "LayerColor"; }
  const Color4B& getColor() const { return color_; }
  void setColor(const Color4B& color) { color_ = color; }
  void draw(Renderer& renderer, const Transform& toWorld, float alpha) override;

 public:
  LayerColor() = default;

 private:
  Color4B color_{0, 0, 0, 0};
};

}  // namespace engine
