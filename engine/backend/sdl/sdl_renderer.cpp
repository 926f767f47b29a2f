#include "engine/backend/sdl/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

// This renderer's copy of one texture. A failed upload is kept too (with no
// SDL texture), so it is reported once rather than every frame.
struct SdlRenderer::Upload {
  SdlRenderer* owner;
  SDL_Texture* texture;
  Texture* source;
  SDL_BlendMode blendMode;
};

namespace {

// Coordinates far outside any frame are pinned so rounding stays defined.
int toPixel(float value) { return static_cast<int>(std::lround(std::clamp(value, -1.0e6f, 1.0e6f))); }

bool frameSizeOf(const View& view, int& width, int& height) {
  width = toPixel(view.getFrameSize().width);
  height = toPixel(view.getFrameSize().height);
  if (width > 0 && height > 0) return true;
  logf("SdlRenderer: the frame size %dx%d is empty", width, height);
  return false;
}

}  // namespace

SDL_Renderer* SdlRenderer::acceleratedRenderer(SDL_Window* window) {
  // Consecutive draws from one texture then reach the GPU as one batch.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) {
    logf("SdlRenderer: no accelerated renderer (%s); drawing in software", SDL_GetError());
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) logf("SdlRenderer: cannot draw into the window: %s", SDL_GetError());
  return renderer;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForCanvas(SDL_Window* window, const View& view) {
  int width, height;
  if (!window || !frameSizeOf(view, width, height)) return nullptr;
  SDL_Renderer* renderer = acceleratedRenderer(window);
  if (!renderer) return nullptr;
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
  if (outputWidth != width || outputHeight != height) {
    logf("SdlRenderer: the canvas is %dx%d, not the frame's %dx%d", outputWidth, outputHeight, width, height);
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  auto* made = new (std::nothrow) SdlRenderer(view, renderer, window, nullptr, nullptr, width, height);
  if (!made) SDL_DestroyRenderer(renderer);
  return std::unique_ptr<SdlRenderer>(made);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, const View& view) {
  int width, height;
  if (!window || !frameSizeOf(view, width, height)) return nullptr;
  SDL_Renderer* renderer = acceleratedRenderer(window);
  if (!renderer) return nullptr;
  // The frame is drawn into its own texture, so it keeps the view's size
  // whatever the window's, and can be read back after it was shown.
  SDL_Texture* frame =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!frame || SDL_SetRenderTarget(renderer, frame) != 0) {
    logf("SdlRenderer: cannot make a %dx%d frame: %s", width, height, SDL_GetError());
    if (frame) SDL_DestroyTexture(frame);
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  SDL_SetTextureScaleMode(frame, SDL_ScaleModeLinear);
  auto* made = new (std::nothrow) SdlRenderer(view, renderer, window, nullptr, frame, width, height);
  if (!made) {
    SDL_DestroyTexture(frame);
    SDL_DestroyRenderer(renderer);
  }
  return std::unique_ptr<SdlRenderer>(made);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(const View& view) {
  int width, height;
  if (!frameSizeOf(view, width, height)) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    logf("SdlRenderer: cannot make a %dx%d offscreen frame: %s", width, height, SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  auto* made = new (std::nothrow) SdlRenderer(view, renderer, nullptr, surface, nullptr, width, height);
  if (!made) {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  return std::unique_ptr<SdlRenderer>(made);
}

SdlRenderer::SdlRenderer(const View& view, SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface,
                         SDL_Texture* frame, int width, int height)
    : view_(view),
      renderer_(renderer),
      window_(window),
      surface_(surface),
      frame_(frame),
      frameWidth_(width),
      frameHeight_(height) {
  clips_.reserve(8);
}

SdlRenderer::~SdlRenderer() {
  // Textures outlive renderers: take every upload back before SDL frees them.
  std::unordered_set<Texture*> textures;
  textures.swap(uploaded_);
  for (Texture* texture : textures) texture->releaseBackendHandle();
  if (frame_) SDL_DestroyTexture(frame_);
  SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::beginFrame() {
  scale_ = view_.getScale();
  clips_.clear();
  applyClip();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
  if (!window_) {
    SDL_RenderFlush(renderer_);
    return;
  }
  if (!frame_) {  // drawn on the canvas itself
    SDL_RenderPresent(renderer_);
    return;
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  float fit = std::min(static_cast<float>(outputWidth) / static_cast<float>(frameWidth_),
                       static_cast<float>(outputHeight) / static_cast<float>(frameHeight_));
  int shownWidth = toPixel(static_cast<float>(frameWidth_) * fit);
  int shownHeight = toPixel(static_cast<float>(frameHeight_) * fit);
  SDL_Rect shown{(outputWidth - shownWidth) / 2, (outputHeight - shownHeight) / 2, shownWidth, shownHeight};
  SDL_RenderCopy(renderer_, frame_, nullptr, &shown);
  SDL_RenderPresent(renderer_);
  SDL_SetRenderTarget(renderer_, frame_);
}

SDL_Rect SdlRenderer::toPixels(const Rect& design) const {
  // Edges are rounded, not sizes, so rectangles that touch in design units
  // touch in pixels too.
  int left = toPixel(design.minX() * scale_);
  int right = toPixel(design.maxX() * scale_);
  int top = toPixel(static_cast<float>(frameHeight_) - design.maxY() * scale_);
  int bottom = toPixel(static_cast<float>(frameHeight_) - design.minY() * scale_);
  return SDL_Rect{left, top, right - left, bottom - top};
}

bool SdlRenderer::isClippedAway() const {
  return !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0);
}

void SdlRenderer::drawTexture(Texture& texture, const Rect& source, const Rect& destination, float alpha,
                              bool rotated) {
  if (alpha <= 0 || isClippedAway()) return;
  SDL_Rect target = toPixels(destination);
  if (target.w <= 0 || target.h <= 0) return;
  Upload* upload = uploadOf(texture);
  if (!upload || !upload->texture) return;
  SDL_Texture* uploaded = upload->texture;
  // Opaque pictures drawn at full opacity are copied, which is much cheaper
  // in software; blending is what applies the opacity otherwise.
  SDL_BlendMode blendMode = texture.isOpaque() && alpha >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (blendMode != upload->blendMode) {
    SDL_SetTextureBlendMode(uploaded, blendMode);
    upload->blendMode = blendMode;
  }
  SDL_Rect from{toPixel(source.minX()), toPixel(source.minY()),
                toPixel(source.maxX()) - toPixel(source.minX()),
                toPixel(source.maxY()) - toPixel(source.minY())};
  SDL_SetTextureAlphaMod(uploaded, static_cast<Uint8>(toPixel(std::min(alpha, 1.0f) * 255)));
  if (!rotated) {
    SDL_RenderCopy(renderer_, uploaded, &from, &target);
    return;
  }
  // Stored turned clockwise: lay it out sideways over the target's centre
  // and turn it back counter-clockwise.
  SDL_FRect sideways{static_cast<float>(target.x) + static_cast<float>(target.w - target.h) / 2,
                     static_cast<float>(target.y) + static_cast<float>(target.h - target.w) / 2,
                     static_cast<float>(target.h), static_cast<float>(target.w)};
  SDL_RenderCopyExF(renderer_, uploaded, &from, &sideways, -90.0, nullptr, SDL_FLIP_NONE);
}

void SdlRenderer::fillRect(const Rect& destination, const Color4B& color, float alpha) {
  if (alpha <= 0 || isClippedAway()) return;
  SDL_Rect target = toPixels(destination);
  if (target.w <= 0 || target.h <= 0) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b,
                         static_cast<Uint8>(toPixel(static_cast<float>(color.a) * std::min(alpha, 1.0f))));
  SDL_RenderFillRect(renderer_, &target);
}

void SdlRenderer::pushClip(const Rect& destination) {
  SDL_Rect clip = toPixels(destination);
  clip.w = std::max(clip.w, 0);
  clip.h = std::max(clip.h, 0);
  if (!clips_.empty()) {
    SDL_Rect inner;
    if (!SDL_IntersectRect(&clips_.back(), &clip, &inner)) inner = SDL_Rect{0, 0, 0, 0};
    clip = inner;
  }
  clips_.push_back(clip);
  applyClip();
}

void SdlRenderer::popClip() {
  if (clips_.empty()) return;
  clips_.pop_back();
  applyClip();
}

void SdlRenderer::applyClip() {
  // SDL takes an empty clip for no clip at all; drawing checks that case itself.
  SDL_RenderSetClipRect(renderer_, clips_.empty() || isClippedAway() ? nullptr : &clips_.back());
}

SdlRenderer::Upload* SdlRenderer::uploadOf(Texture& texture) {
  if (auto* upload = static_cast<Upload*>(texture.getBackendHandle(this))) return upload;
  const int width = texture.getPixelsWide();
  const int height = texture.getPixelsHigh();
  const uint8_t* pixels = texture.loadPixels();
  SDL_Texture* made =
      pixels ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height)
             : nullptr;
  if (made && SDL_UpdateTexture(made, nullptr, pixels, width * 4) == 0) {
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    // The upload is a copy: the picture need not stay resident twice.
    texture.releasePixels();
  } else {
    logf("SdlRenderer: cannot upload %s (%dx%d): %s", texture.getPath().c_str(), width, height,
         SDL_GetError());
    if (made) SDL_DestroyTexture(made);
    made = nullptr;
  }
  auto* upload = new (std::nothrow) Upload{this, made, &texture, SDL_BLENDMODE_BLEND};
  if (!upload) {
    if (made) SDL_DestroyTexture(made);
    return nullptr;
  }
  texture.setBackendHandle(this, upload, &SdlRenderer::destroyUpload);
  uploaded_.insert(&texture);
  ++uploads_;
  return upload;
}

void SdlRenderer::destroyUpload(void* handle) {
  auto* upload = static_cast<Upload*>(handle);
  upload->owner->uploaded_.erase(upload->source);
  if (upload->texture) SDL_DestroyTexture(upload->texture);
  delete upload;
}

bool SdlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  width = frameWidth_;
  height = frameHeight_;
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
    logf("SdlRenderer: cannot read the frame: %s", SDL_GetError());
    return false;
  }
  return true;
}

bool SdlRenderer::savePng(const std::string& path) {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  if (!readPixels(rgba, width, height)) return false;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  bool saved = surface && IMG_SavePNG(surface, path.c_str()) == 0;
  if (!saved) logf("SdlRenderer: cannot write %s: %s", path.c_str(), SDL_GetError());
  if (surface) SDL_FreeSurface(surface);
  return saved;
}

}  // namespace engine
