// The SDL2 renderer: draws design units into frame pixels, either into a
// window (accelerated, vsync) or into an offscreen surface with SDL's
// software renderer (headless runs and tests). Both draw the same way: into
// a frame of the view's frame size, which a window shows scaled to fit.
//
// In software, scaling a picture on every draw costs SDL a temporary
// surface each time. Instead each drawn part of a picture is kept scaled to
// the size it is drawn at (a variant), made once by the same SDL scaling and
// then copied pixel for pixel, so a steady frame allocates nothing and shows
// exactly what SDL's own scaling would. A variant not drawn for a while goes.
//
// A browser's canvas, which is the frame itself (the page scales it), is
// drawn on directly.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/platform/view.h"
#include "engine/render/renderer.h"

namespace engine {

class SdlRenderer : public Renderer {
 public:
  // The view gives the frame size and the design-to-pixel scale; it must
  // outlive the renderer. Null with a log line when SDL refuses.
  static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, const View& view);
  // A window whose drawing area has exactly the frame's size: no frame of
  // its own in between (null with a log line when the sizes differ).
  static std::unique_ptr<SdlRenderer> createForCanvas(SDL_Window* window, const View& view);
  static std::unique_ptr<SdlRenderer> createOffscreen(const View& view);
  ~SdlRenderer() override;

  // Clears the frame to opaque black.
  void beginFrame() override;
  // Shows the frame in the window (nothing to do offscreen).
  void endFrame() override;
  void drawTexture(Texture& texture, const Rect& source, const Rect& destination, float alpha,
                   bool rotated) override;
  void fillRect(const Rect& destination, const Color4B& color, float alpha) override;
  void pushClip(const Rect& destination) override;
  void popClip() override;

  // The last frame drawn, as RGBA8 pixels (top row first); false with a log line.
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  bool savePng(const std::string& path);
  // Uploads the texture, so that its first draw does not.
  void prepare(Texture& texture) override;
  // Texture uploads so far (each texture once per renderer while it lives).
  uint64_t uploadCount() const { return uploads_; }
  // Scaled variants made so far, and the bytes of those kept now (software only).
  uint64_t variantCount() const { return variantsMade_; }
  size_t variantBytes() const;
  int frameWidth() const { return frameWidth_; }
  // SDL's renderer itself, for a benchmark drawing beside the engine.
  SDL_Renderer* sdlRenderer() const { return renderer_; }
  int frameHeight() const { return frameHeight_; }

 private:
  struct Upload;
  struct Variant;
  SdlRenderer(const View& view, SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface,
              SDL_Texture* frame, int width, int height);
  static void destroyUpload(void* handle);
  static SDL_Renderer* acceleratedRenderer(SDL_Window* window);
  // This renderer's upload of the texture, made on first use.
  Upload* uploadOf(Texture& texture);
  // The part `from` of the upload scaled to width x height, made on first
  // use: in the frame's pixel format for a copy drawn without blending, else
  // in the pictures' own.
  SDL_Texture* variantOf(Upload& upload, const SDL_Rect& from, int width, int height, bool inFrameFormat);
  // Draws the part `from` of an upload into `target` in software: where SDL
  // would scale, the variant it would have made.
  void drawInSoftware(Upload& upload, const SDL_Rect& from, const SDL_Rect& target, SDL_BlendMode blendMode,
                      Uint8 alpha);
  // Variants not drawn for a while go: large ones soon, small ones later.
  void dropStaleVariants();
  SDL_Rect toPixels(const Rect& design) const;
  bool isClippedAway() const;
  void applyClip();

  const View& view_;
  SDL_Renderer* renderer_;
  SDL_Window* window_;    // shown in; null offscreen
  SDL_Surface* surface_;  // drawn into offscreen; null for a window
  SDL_Texture* frame_;    // drawn into for a window; null offscreen and on a canvas
  int frameWidth_;
  int frameHeight_;
  float scale_ = 1;
  bool software_ = false;
  std::vector<SDL_Rect> clips_;
  std::unordered_set<Texture*> uploaded_;
  uint64_t uploads_ = 0;
  uint64_t frames_ = 0;
  uint64_t variantsMade_ = 0;
};

}  // namespace engine
