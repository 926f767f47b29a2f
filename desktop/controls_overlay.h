// The strip listing the window's controls (F1), laid over the top of the
// game's picture, and the window's tilt gauge. Neither is part of the
// scene tree: this renderer passes every call to the window's renderer and
// draws them into each frame after the scene and before the frame is shown.
// Screenshots draw the scene alone, so they never hold them.
#pragma once
#include <optional>

#include "engine/core/ref_ptr.h"
#include "engine/render/renderer.h"
#include "engine/scene/label.h"

namespace desktop {
class TiltGauge;
}

namespace desktop {

class ControlsOverlay final : public engine::Renderer {
 public:
  explicit ControlsOverlay(engine::Renderer& window) : window_(window) {}

  void setShown(bool shown) { shown_ = shown; }
  bool isShown() const { return shown_; }
  // The gauge drawn into each frame, or none; it outlives its frames.
  void setGauge(const TiltGauge* gauge) { gauge_ = gauge; }
  // The button to ring (design units), or none; `seconds` paces its breath.
  void setFocus(std::optional<engine::Rect> box, double seconds) {
    focus_ = box;
    focusSeconds_ = seconds;
  }

  void beginFrame() override { window_.beginFrame(); }
  void endFrame() override;
  void drawTexture(engine::Texture& texture, const engine::Rect& source, const engine::Rect& destination,
                   float alpha, bool rotated) override {
    window_.drawTexture(texture, source, destination, alpha, rotated);
  }
  void fillRect(const engine::Rect& destination, const engine::Color4B& color, float alpha) override {
    window_.fillRect(destination, color, alpha);
  }
  void pushClip(const engine::Rect& destination) override { window_.pushClip(destination); }
  void popClip() override { window_.popClip(); }

 private:
  void drawStrip();

  engine::Renderer& window_;
  engine::RefPtr<engine::Label> text_;  // made at the first strip drawn, once the font can be found
  bool shown_ = false;
  const TiltGauge* gauge_ = nullptr;
  std::optional<engine::Rect> focus_;
  double focusSeconds_ = 0;
};

}  // namespace desktop
