// The strip listing the window's controls (F1), the window's tilt gauge
// and the ring round the button Return presses. None is part of the scene
// tree: this renderer passes every call to the window's renderer and draws
// them into each frame after the scene, and the strip into the window's
// bars beside or below the picture when there is room. Screenshots draw
// the scene alone, so they never hold them.
#pragma once
#include <SDL.h>

#include <optional>
#include <string>

#include "desktop/strip_place.h"
#include "desktop/window_text.h"
#include "engine/backend/renderer.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/core/ref_ptr.h"
#include "engine/scene/label.h"

namespace host {
class TiltGauge;
}

namespace desktop {

// Over the picture the strip stays this long after it is shown, then fades.
inline constexpr double kStripInPictureSeconds = 6;
inline constexpr double kStripFadeSeconds = 1;

class ControlsOverlay final : public engine::Renderer {
 public:
  explicit ControlsOverlay(engine::SdlRenderer& window);
  ~ControlsOverlay() override;
  ControlsOverlay(const ControlsOverlay&) = delete;
  ControlsOverlay& operator=(const ControlsOverlay&) = delete;

  // Shown, the strip starts its time afresh.
  void setShown(bool shown);
  bool isShown() const { return shown_; }
  // Where the last frame drew the strip (shown or not).
  StripPlace::Where lastPlace() const { return place_.where; }
  // The gauge drawn into each frame, or none; it outlives its frames.
  void setGauge(const host::TiltGauge* gauge) { gauge_ = gauge; }
  // The button to ring (design units), or none; `seconds` paces its breath.
  void setFocus(std::optional<engine::Rect> box, double seconds) {
    focus_ = box;
    focusSeconds_ = seconds;
  }
  const std::optional<engine::Rect>& focus() const { return focus_; }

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
  void placeStrip();
  void drawInPicture(float opacity);
  void drawAround(SDL_Renderer* renderer);

  engine::SdlRenderer& window_;
  engine::RefPtr<engine::Label> label_;  // made at the first strip drawn, once the font can be found
  WindowText text_;
  StripPlace place_;
  bool shown_ = false;
  Uint32 shownAt_ = 0;
  const host::TiltGauge* gauge_ = nullptr;
  std::optional<engine::Rect> focus_;
  double focusSeconds_ = 0;
};

}  // namespace desktop
