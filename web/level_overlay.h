// The page's bubble level (host::TiltGauge): while the arrow keys or the
// right-button drag tilt the phone on a screen where the ball rolls, the
// level under the play area shows the tilt the game receives. A real motion
// sensor shows none: the player feels that tilt. This renderer passes every
// call to the canvas's renderer and draws the level after the scene, so
// screenshots (the scene alone) never hold it.
#pragma once
#include "engine/backend/renderer.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "host/app_hooks.h"
#include "host/tilt_gauge.h"
#include "web/web_tilt.h"

namespace web {

class LevelOverlay final : public engine::Renderer {
 public:
  explicit LevelOverlay(engine::SdlRenderer& canvas) : canvas_(canvas) {}

  // The state after a page frame of dt seconds: where the ball rolls, if it
  // does (listening: the game takes tilt now), and what the page's controls gave.
  void update(const host::AppHooks& hooks, bool listening, const WebTilt& tilt, double dt);
  // The canvas's own renderer, which the scene draws through this one.
  engine::SdlRenderer& canvas() { return canvas_; }

  void beginFrame() override { canvas_.beginFrame(); }
  void prepare(engine::Texture& texture) override { canvas_.prepare(texture); }
  void endFrame() override {
    gauge_.draw(canvas_);
    canvas_.endFrame();
  }
  void drawTexture(engine::Texture& texture, const engine::Rect& source, const engine::Rect& destination,
                   float alpha, bool rotated) override {
    canvas_.drawTexture(texture, source, destination, alpha, rotated);
  }
  void fillRect(const engine::Rect& destination, const engine::Color4B& color, float alpha) override {
    canvas_.fillRect(destination, color, alpha);
  }
  void pushClip(const engine::Rect& destination) override { canvas_.pushClip(destination); }
  void popClip() override { canvas_.popClip(); }

 private:
  engine::SdlRenderer& canvas_;
  host::TiltGauge gauge_;
};

}  // namespace web
