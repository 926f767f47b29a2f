#include "engine/backend/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/backend/png/png_writer.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

// A part of a picture scaled to the size it is drawn at (software).
struct SdlRenderer::Variant {
  SDL_Rect from;
  int width;
  int height;
  bool inFrameFormat;
  SDL_Texture* texture;
  uint64_t lastDrawn;  // frame number
};

// This renderer's copy of one texture. A failed upload is kept too (with
// nothing to draw), so it is reported once rather than every frame.
struct SdlRenderer::Upload {
  Upload(SdlRenderer* owner, Texture* source) : owner(owner), source(source) {}
  SdlRenderer* owner;
  Texture* source;
  bool ready = false;
  // Accelerated: the whole picture, which the GPU scales as it draws.
  SDL_Texture* texture = nullptr;
  SDL_BlendMode blendMode = SDL_BLENDMODE_BLEND;
  // Software: the picture's pixels (handed over by a picture from a file,
  // else viewed in the texture, which outlives its upload), and its variants.
  // A picture from a file drawn whole lets its pixels go once its variants
  // have stopped changing (see dropStaleVariants).
  DecodedPixels owned;
  SDL_Surface* pixels = nullptr;
  std::vector<Variant> variants;
  uint64_t lastMade = 0;  // frame number of the latest variant
  bool drawnInParts = false;
  bool manySizes = false;  // has been drawn at more than one size
  bool fromFile = false;   // the pixels can be decoded again
};

namespace {

// A variant not drawn for a while goes: a large one (a screen's background,
// its panels) half a second after its screen left, so two screens' worth at
// most stay resident; a small one (a digit of the clock, each drawn once
// ten seconds) only after twelve seconds, so it is not made again and again.
constexpr size_t kLargeVariantBytes = 256u << 10;
constexpr uint64_t kKeepLargeFrames = 30;
constexpr uint64_t kKeepSmallFrames = 720;
// A part growing or shrinking makes a large variant every frame, and a
// moving picture's drawn size rounds a pixel either way by turns: of the
// sizes a part has been drawn at, only the latest two stay.
// A large variant whose part is drawn now at another size goes sooner.
constexpr uint64_t kKeepSupersededFrames = 4;
// A picture drawn whole at a single size, that has made no new variant
// for this long, is drawn from its variant alone: its own pixels go, to be
// decoded again only if another size is ever wanted (and kept from then on).
constexpr uint64_t kSettledFrames = 60;

// Software frames are in this format. A copy drawn without blending is kept
// in it too, so drawing it is a plain copy where one in the pictures' RGBA
// order costs SDL a conversion of every pixel. Copies that blend stay in
// the pictures' order: SDL's blend between two pixels of one format rounds
// otherwise than its converting blend, and frames must not change.
constexpr Uint32 kFrameFormat = SDL_PIXELFORMAT_ARGB8888;

// A frame's new scaled copies are made side by side when they come to at
// least this many pixels.
constexpr size_t kPixelsWorthSharing = 64u << 10;

// RGBA8 bytes to the frame's format, in place (a 32-bit word per pixel).
void toFrameFormat(uint8_t* row, int width) {
  for (int x = 0; x < width; ++x, row += 4) {
    const Uint32 argb = static_cast<Uint32>(row[3]) << 24 | static_cast<Uint32>(row[0]) << 16 |
                        static_cast<Uint32>(row[1]) << 8 | row[2];
    std::memcpy(row, &argb, 4);
  }
}

// The frame's format back to RGBA8 bytes: exactly what toFrameFormat undoes.
void fromFrameFormat(const uint8_t* from, uint8_t* row, int width) {
  for (int x = 0; x < width; ++x, from += 4, row += 4) {
    Uint32 argb;
    std::memcpy(&argb, from, 4);
    row[0] = static_cast<uint8_t>(argb >> 16);
    row[1] = static_cast<uint8_t>(argb >> 8);
    row[2] = static_cast<uint8_t>(argb);
    row[3] = static_cast<uint8_t>(argb >> 24);
  }
}

// One variant's pixels in the other format, row by row: the variant of the
// same part and size that scaling the picture would have made.
bool convertVariant(SDL_Texture* from, bool fromFrameFormatted, SDL_Texture* into, int width, int height) {
  void* source = nullptr;
  void* target = nullptr;
  int sourcePitch = 0, targetPitch = 0;
  if (SDL_LockTexture(from, nullptr, &source, &sourcePitch) != 0) return false;
  const bool locked = SDL_LockTexture(into, nullptr, &target, &targetPitch) == 0;
  for (int y = 0; locked && y < height; ++y) {
    const auto* in =
        static_cast<const uint8_t*>(source) + static_cast<size_t>(y) * static_cast<size_t>(sourcePitch);
    auto* out = static_cast<uint8_t*>(target) + static_cast<size_t>(y) * static_cast<size_t>(targetPitch);
    if (fromFrameFormatted) {
      fromFrameFormat(in, out, width);
    } else {
      std::memcpy(out, in, static_cast<size_t>(width) * 4);
      toFrameFormat(out, width);
    }
  }
  if (locked) SDL_UnlockTexture(into);
  SDL_UnlockTexture(from);
  return locked;
}

// Coordinates far outside any frame are pinned so rounding stays defined.
int toPixel(float value) { return static_cast<int>(std::lround(std::clamp(value, -1.0e6f, 1.0e6f))); }

bool frameSizeOf(const View& view, int& width, int& height) {
  width = toPixel(view.getFrameSize().width);
  height = toPixel(view.getFrameSize().height);
  if (width > 0 && height > 0) return true;
  logf("SdlRenderer: the frame size %dx%d is empty", width, height);
  return false;
}

// What SDL's own scaled blit does with a picture's part drawn into target
// under a clip: both cut in proportion, then rounded, in SDL's own order of
// operations so the pixels match. False when nothing is left.
bool clippedScaledRects(const SDL_Rect& from, const SDL_Rect& target, const SDL_Rect& clip, int pictureWidth,
                        int pictureHeight, SDL_Rect& source, SDL_Rect& drawnAt) {
  const double scaleX = static_cast<double>(target.w) / from.w;
  const double scaleY = static_cast<double>(target.h) / from.h;
  double dx0 = target.x, dy0 = target.y;
  double dx1 = dx0 + target.w, dy1 = dy0 + target.h;
  double sx0 = from.x, sy0 = from.y;
  double sx1 = sx0 + from.w, sy1 = sy0 + from.h;
  if (sx0 < 0) {
    dx0 -= sx0 * scaleX;
    sx0 = 0;
  }
  if (sx1 > pictureWidth) {
    dx1 -= (sx1 - pictureWidth) * scaleX;
    sx1 = pictureWidth;
  }
  if (sy0 < 0) {
    dy0 -= sy0 * scaleY;
    sy0 = 0;
  }
  if (sy1 > pictureHeight) {
    dy1 -= (sy1 - pictureHeight) * scaleY;
    sy1 = pictureHeight;
  }
  // In the clip's own coordinates, as SDL computes them.
  dx0 -= clip.x;
  dx1 -= clip.x;
  dy0 -= clip.y;
  dy1 -= clip.y;
  if (dx0 < 0) {
    sx0 -= dx0 / scaleX;
    dx0 = 0;
  }
  if (dx1 > clip.w) {
    sx1 -= (dx1 - clip.w) / scaleX;
    dx1 = clip.w;
  }
  if (dy0 < 0) {
    sy0 -= dy0 / scaleY;
    dy0 = 0;
  }
  if (dy1 > clip.h) {
    sy1 -= (dy1 - clip.h) / scaleY;
    dy1 = clip.h;
  }
  dx0 += clip.x;
  dx1 += clip.x;
  dy0 += clip.y;
  dy1 += clip.y;
  auto whole = [](double value) { return static_cast<int>(std::round(value)); };
  source = {whole(sx0), whole(sy0), whole(sx1 - sx0), whole(sy1 - sy0)};
  drawnAt = {whole(dx0), whole(dy0), whole(dx1 - dx0), whole(dy1 - dy0)};
  const SDL_Rect picture{0, 0, pictureWidth, pictureHeight};
  SDL_IntersectRect(&picture, &source, &source);
  SDL_IntersectRect(&clip, &drawnAt, &drawnAt);
  return drawnAt.w > 0 && drawnAt.h > 0 && source.w > 0 && source.h > 0;
}

}  // namespace

SDL_Renderer* SdlRenderer::acceleratedRenderer(SDL_Window* window) {
  // Consecutive draws from one texture then reach the GPU as one batch.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  // A window drawn in software shows the window's own surface, shared with
  // the display server (XShm on X11), not a texture SDL would show through
  // OpenGL; SDL decides this once, at the first window surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
  if (drawsOnTheCpu(renderer)) {
    SDL_DestroyRenderer(renderer);
    return createOnWindowSurface(window, view, width, height);
  }
  // The frame is drawn into its own texture, so it keeps the view's size
  // whatever the window's, and can be read back after it was shown.
  SDL_Texture* frame = SDL_CreateTexture(renderer, kFrameFormat, SDL_TEXTUREACCESS_TARGET, width, height);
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

bool SdlRenderer::drawsOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  // The renderer's context is current: ask OpenGL who rasterises (Mesa's
  // llvmpipe, softpipe and swrast are the processor's own).
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (!name) return false;
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(name, cpu)) return true;
  return false;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOnWindowSurface(SDL_Window* window, const View& view,
                                                                int width, int height) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    logf("SdlRenderer: cannot draw into the window: %s", SDL_GetError());
    return nullptr;
  }
  auto* made = new (std::nothrow) SdlRenderer(view, renderer, window, nullptr, nullptr, width, height);
  if (!made) {
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  made->onWindowSurface_ = true;
  return std::unique_ptr<SdlRenderer>(made);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(const View& view) {
  int width, height;
  if (!frameSizeOf(view, width, height)) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kFrameFormat);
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
  SDL_RendererInfo info;
  software_ =
      surface_ || (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE));
  if (window_) SDL_AddEventWatch(&SdlRenderer::watchWindow, this);
  if (software_) helpers_ = std::make_unique<ParallelJobs>(kScalingHelpers);
}

int SdlRenderer::watchWindow(void* renderer, SDL_Event* event) {
  auto* self = static_cast<SdlRenderer*>(renderer);
  if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET) {
    self->lost_ = true;
    self->mustShow_ = true;
  } else if (event->type == SDL_WINDOWEVENT && event->window.windowID == SDL_GetWindowID(self->window_)) {
    switch (event->window.event) {
      // Uncovered or resized, a window may have lost what it showed (with
      // no window manager nothing keeps it), and the frame with it.
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        self->lost_ = true;
        self->mustShow_ = true;
        break;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        self->mustShow_ = true;
        break;
      default:
        break;
    }
  }
  return 1;
}

SdlRenderer::~SdlRenderer() {
  if (window_) SDL_DelEventWatch(&SdlRenderer::watchWindow, this);
  // Textures outlive renderers: take every upload back before SDL frees them.
  std::unordered_set<Texture*> textures;
  textures.swap(uploaded_);
  for (Texture* texture : textures) texture->releaseBackendHandle();
  if (frame_) SDL_DestroyTexture(frame_);
  SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::beginFrame() {
  ++frames_;
  scale_ = view_.getScale();
  clips_.clear();
  now_.clear();
}

void SdlRenderer::endFrame() {
  const SDL_Rect frame{0, 0, frameWidth_, frameHeight_};
  // A canvas forgets what it showed once shown, and its pixels are read
  // back from what was drawn last: it is drawn whole and shown every frame.
  const bool canvas = window_ && !frame_ && !onWindowSurface_;
  if (onWindowSurface_) placeOnWindowSurface();
  if (lost_.exchange(false)) painted_ = false;
  if (repaintWhole_ || canvas || !painted_ || scale_ != paintedScale_) {
    damage_.setWhole(frame);
  } else {
    damage_.compare(before_, now_, frame);
  }
  paint();
  painted_ = true;
  paintedScale_ = scale_;
  pixelsDrawn_ = damage_.pixels();
  before_.swap(now_);
  if (software_) dropStaleVariants();
  presented_ = false;
  if (!window_) {
    if (!damage_.empty()) SDL_RenderFlush(renderer_);
    return;
  }
  // Nothing changed and nothing asked for the window again: it shows the frame already.
  if (damage_.empty() && !mustShow_.exchange(false)) return;
  presented_ = true;
  if (canvas) {
    SDL_RenderPresent(renderer_);
    return;
  }
  if (onWindowSurface_ && !frame_) {
    showOnWindowSurface();
    return;
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  // The whole window: SDL gives back the viewport it had before the frame
  // became the target, which may be where the frame was drawn straight.
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // Measured with the window as the target: a target texture has a size of its own.
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  float fit = std::min(static_cast<float>(outputWidth) / static_cast<float>(frameWidth_),
                       static_cast<float>(outputHeight) / static_cast<float>(frameHeight_));
  int shownWidth = toPixel(static_cast<float>(frameWidth_) * fit);
  int shownHeight = toPixel(static_cast<float>(frameHeight_) * fit);
  shown_ = {(outputWidth - shownWidth) / 2, (outputHeight - shownHeight) / 2, shownWidth, shownHeight};
  windowPixels_ = {outputWidth, outputHeight};
  SDL_RenderCopy(renderer_, frame_, nullptr, &shown_);
  if (aroundFrame_) aroundFrame_(renderer_, shown_);
  SDL_RenderPresent(renderer_);
  SDL_SetRenderTarget(renderer_, frame_);
}

void SdlRenderer::placeOnWindowSurface() {
  int outputWidth = 0, outputHeight = 0;
  SDL_GetWindowSizeInPixels(window_, &outputWidth, &outputHeight);
  // At 1:1 (one side filled, the other with room to spare) the frame is
  // drawn straight into the window, where the window's surface keeps it
  // from one frame to the next; at any other scale it is drawn into a frame
  // of its own and shown scaled.
  const bool straight = (outputWidth == frameWidth_ && outputHeight >= frameHeight_) ||
                        (outputHeight == frameHeight_ && outputWidth >= frameWidth_);
  if (straight && frame_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    lost_ = true;
  } else if (!straight && !frame_) {
    frame_ = SDL_CreateTexture(renderer_, kFrameFormat, SDL_TEXTUREACCESS_TARGET, frameWidth_, frameHeight_);
    if (!frame_) {
      logf("SdlRenderer: cannot make a %dx%d frame: %s", frameWidth_, frameHeight_, SDL_GetError());
    } else {
      SDL_SetTextureScaleMode(frame_, SDL_ScaleModeLinear);
      SDL_SetRenderTarget(renderer_, frame_);
    }
    lost_ = true;
  }
  if (frame_) return;
  shown_ = {(outputWidth - frameWidth_) / 2, (outputHeight - frameHeight_) / 2, frameWidth_, frameHeight_};
  if (windowPixels_.x != outputWidth || windowPixels_.y != outputHeight) lost_ = true;
  windowPixels_ = {outputWidth, outputHeight};
  // The frame's pixels are the window's from the frame's top-left corner on.
  SDL_RenderSetViewport(renderer_, &shown_);
}

void SdlRenderer::showOnWindowSurface() {
  SDL_RenderFlush(renderer_);
  const bool whole =
      damage_.areas().size() == 1 &&
      damage_.pixels() == static_cast<uint64_t>(frameWidth_) * static_cast<uint64_t>(frameHeight_);
  if (!whole && !aroundChanged_.exchange(false) && !damage_.empty()) {
    // Only what changed goes to the display: the rest it shows already.
    shownAreas_ = damage_.areas();
    for (SDL_Rect& area : shownAreas_) {
      area.x += shown_.x;
      area.y += shown_.y;
    }
    if (SDL_UpdateWindowSurfaceRects(window_, shownAreas_.data(), static_cast<int>(shownAreas_.size())) == 0)
      return;
  }
  // The letterbox round the frame, and what is drawn there, then the whole window.
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  const SDL_Rect around[] = {
      {0, 0, windowPixels_.x, shown_.y},
      {0, shown_.y + shown_.h, windowPixels_.x, windowPixels_.y - shown_.y - shown_.h},
      {0, shown_.y, shown_.x, shown_.h},
      {shown_.x + shown_.w, shown_.y, windowPixels_.x - shown_.x - shown_.w, shown_.h}};
  for (const SDL_Rect& side : around)
    if (side.w > 0 && side.h > 0) SDL_RenderFillRect(renderer_, &side);
  if (aroundFrame_) aroundFrame_(renderer_, shown_);
  SDL_RenderFlush(renderer_);
  SDL_UpdateWindowSurface(window_);
  SDL_RenderSetViewport(renderer_, &shown_);
}

void SdlRenderer::paint() {
  if (software_ && helpers_) makeVariantsTogether();
  for (const SDL_Rect& area : damage_.areas()) {
    // The area starts black, as the whole frame does.
    SDL_RenderSetClipRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &area);
    for (const RecordedDraw& draw : now_) {
      SDL_Rect within;
      if (SDL_IntersectRect(&draw.bounds, &area, &within)) paintDraw(draw, area);
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (!software_) return;
  // What stays as it was keeps its scaled copies, for when it is next repainted.
  for (const RecordedDraw& draw : now_) {
    if (draw.kind != RecordedDraw::Kind::Picture) continue;
    auto* upload = static_cast<Upload*>(draw.texture->getBackendHandle(this));
    if (upload && upload->ready) softwareCopyOf(*upload, draw, false);
  }
}

void SdlRenderer::paintDraw(const RecordedDraw& draw, const SDL_Rect& area) {
  // Each draw is cut to the area by SDL's clip only, after it is scaled as
  // in a whole frame, so the pixels are those of the whole frame.
  SDL_Rect clip;
  SDL_IntersectRect(&draw.clip, &area, &clip);
  SDL_RenderSetClipRect(renderer_, &clip);
  if (draw.kind == RecordedDraw::Kind::Fill) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, draw.color.r, draw.color.g, draw.color.b, draw.color.a);
    SDL_RenderFillRect(renderer_, &draw.target);
    return;
  }
  Upload* upload = uploadOf(*draw.texture);
  if (!upload || !upload->ready) return;
  SDL_Rect drawnAt = draw.target;
  SDL_Texture* drawn = software_ ? softwareCopyOf(*upload, draw, true, &drawnAt) : upload->texture;
  if (!drawn) return;
  if (draw.blendMode != upload->blendMode || software_) {
    SDL_SetTextureBlendMode(drawn, draw.blendMode);
    upload->blendMode = draw.blendMode;
  }
  SDL_SetTextureAlphaMod(drawn, draw.alpha);
  if (software_ && !draw.rotated) {
    SDL_RenderCopy(renderer_, drawn, nullptr, &drawnAt);
    return;
  }
  if (!draw.rotated) {
    SDL_RenderCopy(renderer_, drawn, &draw.from, &draw.target);
    return;
  }
  // Stored turned clockwise: lay it out sideways over the target's centre
  // and turn it back counter-clockwise.
  const SDL_Rect& target = draw.target;
  SDL_FRect sideways{static_cast<float>(target.x) + static_cast<float>(target.w - target.h) / 2,
                     static_cast<float>(target.y) + static_cast<float>(target.h - target.w) / 2,
                     static_cast<float>(target.h), static_cast<float>(target.w)};
  SDL_RenderCopyExF(renderer_, drawn, &draw.from, &sideways, -90.0, nullptr, SDL_FLIP_NONE);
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

void SdlRenderer::record(RecordedDraw& draw) {
  const SDL_Rect frame{0, 0, frameWidth_, frameHeight_};
  if (clips_.empty()) {
    draw.clip = frame;
  } else if (!SDL_IntersectRect(&clips_.back(), &frame, &draw.clip)) {
    return;
  }
  // A turned picture lands on half pixels when its sides differ by an odd count.
  SDL_Rect reach = draw.target;
  if (draw.rotated) reach = SDL_Rect{reach.x - 1, reach.y - 1, reach.w + 2, reach.h + 2};
  if (SDL_IntersectRect(&reach, &draw.clip, &draw.bounds)) now_.push_back(draw);
}

void SdlRenderer::drawTexture(Texture& texture, const Rect& source, const Rect& destination, float alpha,
                              bool rotated) {
  if (alpha <= 0 || isClippedAway()) return;
  RecordedDraw draw;
  draw.target = toPixels(destination);
  if (draw.target.w <= 0 || draw.target.h <= 0) return;
  draw.kind = RecordedDraw::Kind::Picture;
  draw.texture = &texture;
  draw.serial = texture.getSerial();
  draw.rotated = rotated;
  // Opaque pictures drawn at full opacity are copied, which is much cheaper
  // in software; blending is what applies the opacity otherwise.
  draw.blendMode = texture.isOpaque() && alpha >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  draw.alpha = static_cast<Uint8>(toPixel(std::min(alpha, 1.0f) * 255));
  draw.from = SDL_Rect{toPixel(source.minX()), toPixel(source.minY()),
                       toPixel(source.maxX()) - toPixel(source.minX()),
                       toPixel(source.maxY()) - toPixel(source.minY())};
  const SDL_Rect picture{0, 0, texture.getPixelsWide(), texture.getPixelsHigh()};
  if (!SDL_IntersectRect(&draw.from, &picture, &draw.from)) return;
  record(draw);
}

bool SdlRenderer::variantKeyOf(const Upload& upload, const RecordedDraw& draw, VariantKey& key,
                               SDL_Rect* drawnAt) const {
  // Turned pictures are drawn from the whole one, as SDL turns them.
  if (draw.rotated) {
    const SDL_Rect picture{0, 0, upload.source->getPixelsWide(), upload.source->getPixelsHigh()};
    key = {picture, picture.w, picture.h, false};
    return true;
  }
  SDL_Rect source = draw.from;
  SDL_Rect at = draw.target;
  const bool scaled = draw.from.w != draw.target.w || draw.from.h != draw.target.h;
  // SDL scales a part that reaches past the frame whole and lets the copy
  // clip it; within the frame, it cuts source and target to the clip first.
  const SDL_Rect& target = draw.target;
  const bool pastFrame =
      target.x < 0 || target.y < 0 || target.x + target.w > frameWidth_ || target.y + target.h > frameHeight_;
  if (scaled && !pastFrame &&
      !clippedScaledRects(draw.from, target, draw.clip, upload.source->getPixelsWide(),
                          upload.source->getPixelsHigh(), source, at))
    return false;
  if (drawnAt) *drawnAt = at;
  key = {source, at.w, at.h, draw.blendMode == SDL_BLENDMODE_NONE};
  return true;
}

SDL_Texture* SdlRenderer::softwareCopyOf(Upload& upload, const RecordedDraw& draw, bool make,
                                         SDL_Rect* drawnAt) {
  VariantKey key;
  if (!variantKeyOf(upload, draw, key, drawnAt)) return nullptr;
  if (SDL_Texture* kept = keptVariant(upload, key)) return kept;
  if (!make) return nullptr;
  if (!upload.pixels) {
    // The picture's own pixels went: the same part at the same size in the
    // other format is derived from the variant kept, a new size needs them again.
    if (SDL_Texture* derived = variantFromTwin(upload, key)) return derived;
    if (!viewSource(upload)) return nullptr;
  }
  VariantJob job{&upload, key};
  startVariant(job);
  fillVariant(job);
  return endVariant(job);
}

SDL_Texture* SdlRenderer::keptVariant(Upload& upload, const VariantKey& key) {
  for (Variant& variant : upload.variants) {
    if (variant.width == key.width && variant.height == key.height &&
        variant.inFrameFormat == key.inFrameFormat && SDL_RectEquals(&variant.from, &key.from)) {
      variant.lastDrawn = frames_;
      return variant.texture;
    }
  }
  return nullptr;
}

SDL_Texture* SdlRenderer::variantFromTwin(Upload& upload, const VariantKey& key) {
  for (const Variant& twin : upload.variants) {
    if (twin.width != key.width || twin.height != key.height || twin.inFrameFormat == key.inFrameFormat ||
        !SDL_RectEquals(&twin.from, &key.from))
      continue;
    const Uint32 format = key.inFrameFormat ? kFrameFormat : static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* made =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, key.width, key.height);
    if (made && convertVariant(twin.texture, twin.inFrameFormat, made, key.width, key.height))
      return keepVariant(upload, {key.from, key.width, key.height, key.inFrameFormat, made, frames_});
    if (made) SDL_DestroyTexture(made);
    return nullptr;
  }
  return nullptr;
}

void SdlRenderer::startVariant(VariantJob& job) {
  const VariantKey& key = job.key;
  const SDL_Rect whole{0, 0, job.upload->source->getPixelsWide(), job.upload->source->getPixelsHigh()};
  job.upload->drawnInParts = job.upload->drawnInParts || !SDL_RectEquals(&key.from, &whole);
  const Uint32 format = key.inFrameFormat ? kFrameFormat : static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32);
  job.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, key.width, key.height);
  job.filled = job.texture && SDL_LockTextureToSurface(job.texture, nullptr, &job.locked) == 0;
  // Scaled in the pictures' own order, as SDL scales; then turned in place.
  job.into = job.filled && key.inFrameFormat
                 ? SDL_CreateRGBSurfaceWithFormatFrom(job.locked->pixels, key.width, key.height, 32,
                                                      job.locked->pitch, SDL_PIXELFORMAT_RGBA32)
                 : job.locked;
  job.filled = job.filled && job.into;
  if (!job.filled) job.error = SDL_GetError();
}

void SdlRenderer::fillVariant(VariantJob& job) {
  if (!job.filled) return;
  const VariantKey& key = job.key;
  const SDL_Surface* pixels = job.upload->pixels;
  SDL_Surface* into = job.into;
  if (key.from.w == key.width && key.from.h == key.height) {
    // Drawn at its own size: the part itself.
    const auto* row = static_cast<const uint8_t*>(pixels->pixels) +
                      static_cast<size_t>(key.from.y) * static_cast<size_t>(pixels->pitch) +
                      static_cast<size_t>(key.from.x) * 4;
    for (int y = 0; y < key.height; ++y, row += pixels->pitch)
      std::memcpy(
          static_cast<uint8_t*>(into->pixels) + static_cast<size_t>(y) * static_cast<size_t>(into->pitch),
          row, static_cast<size_t>(key.width) * 4);
  } else {
    SDL_Rect part = key.from;
    job.filled = SDL_SoftStretchLinear(job.upload->pixels, &part, into, nullptr) == 0;
    if (!job.filled) job.error = SDL_GetError();
  }
  if (job.filled && key.inFrameFormat)
    for (int y = 0; y < key.height; ++y)
      toFrameFormat(
          static_cast<uint8_t*>(into->pixels) + static_cast<size_t>(y) * static_cast<size_t>(into->pitch),
          key.width);
}

SDL_Texture* SdlRenderer::endVariant(VariantJob& job) {
  if (job.into && job.into != job.locked) SDL_FreeSurface(job.into);
  if (job.locked) SDL_UnlockTexture(job.texture);
  if (!job.filled) {
    logf("SdlRenderer: cannot scale %s to %dx%d: %s", job.upload->source->getPath().c_str(), job.key.width,
         job.key.height, job.error.c_str());
    if (job.texture) SDL_DestroyTexture(job.texture);
    return nullptr;
  }
  return keepVariant(*job.upload, {job.key.from, job.key.width, job.key.height, job.key.inFrameFormat,
                                   job.texture, frames_});
}

SDL_Texture* SdlRenderer::keepVariant(Upload& upload, const Variant& made) {
  const auto isLarge = [](const Variant& variant) {
    return static_cast<size_t>(variant.width) * static_cast<size_t>(variant.height) * 4 >= kLargeVariantBytes;
  };
  if (isLarge(made)) {
    // Of the part's other large variants in this format that this frame
    // has not drawn, only the one drawn last stays.
    const auto isSibling = [&](const Variant& variant) {
      return isLarge(variant) && variant.inFrameFormat == made.inFrameFormat &&
             variant.lastDrawn != frames_ && SDL_RectEquals(&variant.from, &made.from);
    };
    uint64_t latest = 0;
    for (const Variant& variant : upload.variants)
      if (isSibling(variant)) latest = std::max(latest, variant.lastDrawn + 1);
    std::erase_if(upload.variants, [&](const Variant& variant) {
      const bool older = isSibling(variant) && variant.lastDrawn + 1 < latest;
      if (older) SDL_DestroyTexture(variant.texture);
      return older;
    });
  }
  for (const Variant& variant : upload.variants)
    if (variant.width != made.width || variant.height != made.height) upload.manySizes = true;
  upload.variants.push_back(made);
  upload.lastMade = frames_;
  ++variantsMade_;
  return made.texture;
}

bool SdlRenderer::viewSource(Upload& upload) {
  Texture& texture = *upload.source;
  const bool again = upload.fromFile;
  const bool decoding = !texture.getPixels();
  const uint8_t* pixels = texture.loadPixels();
  if (!pixels) return false;
  if (decoding) ++decodesWhileDrawing_;
  // The pixels are scaled from as they are: no second copy.
  upload.owned = texture.takePixels();
  upload.fromFile = !upload.owned.empty();
  upload.pixels = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), texture.getPixelsWide(),
                                                     texture.getPixelsHigh(), 32, texture.getPixelsWide() * 4,
                                                     SDL_PIXELFORMAT_RGBA32);
  // Needed again for a new size: kept from now on.
  if (again) upload.manySizes = true;
  return upload.pixels != nullptr;
}

void SdlRenderer::makeVariantsTogether() {
  // The scaled copies the damaged areas need and lack: a screen's first
  // frame makes many, made side by side before any is drawn.
  jobs_.clear();
  size_t pixels = 0;
  for (const RecordedDraw& draw : now_) {
    if (draw.kind != RecordedDraw::Kind::Picture) continue;
    const bool painted =
        std::any_of(damage_.areas().begin(), damage_.areas().end(),
                    [&](const SDL_Rect& area) { return SDL_HasIntersection(&draw.bounds, &area); });
    Upload* upload = painted ? uploadOf(*draw.texture) : nullptr;
    VariantKey key;
    // A picture whose own pixels went is made on its own, as it is drawn.
    if (!upload || !upload->ready || !upload->pixels || !variantKeyOf(*upload, draw, key) ||
        keptVariant(*upload, key))
      continue;
    const bool twice = std::any_of(jobs_.begin(), jobs_.end(), [&](const VariantJob& job) {
      return job.upload == upload && job.key.width == key.width && job.key.height == key.height &&
             job.key.inFrameFormat == key.inFrameFormat && SDL_RectEquals(&job.key.from, &key.from);
    });
    if (twice) continue;
    jobs_.emplace_back(upload, key);
    pixels += static_cast<size_t>(key.width) * static_cast<size_t>(key.height);
  }
  // A few small copies are quicker made here than handed out.
  if (jobs_.size() < 2 || pixels < kPixelsWorthSharing) {
    jobs_.clear();
    return;
  }
  for (VariantJob& job : jobs_) startVariant(job);
  helpers_->run(jobs_.size(), [this](size_t i) { fillVariant(jobs_[i]); });
  for (VariantJob& job : jobs_) endVariant(job);
  jobs_.clear();
}

void SdlRenderer::dropStaleVariants() {
  // Kept between frames, so that a steady frame allocates nothing.
  std::vector<Texture*>& unused = unusedScratch_;
  unused.clear();
  for (Texture* texture : uploaded_) {
    auto* upload = static_cast<Upload*>(texture->getBackendHandle(this));
    if (!upload) continue;
    // A large variant whose part is drawn now at another size gives way
    // sooner: the picture has stopped moving, and its size settled.
    const auto supersededAt = [&](const Variant& variant) {
      for (const Variant& other : upload->variants)
        if (&other != &variant && other.lastDrawn == frames_ &&
            other.inFrameFormat == variant.inFrameFormat && SDL_RectEquals(&other.from, &variant.from))
          return kKeepSupersededFrames;
      return kKeepLargeFrames;
    };
    std::vector<bool>& stale = staleScratch_;
    stale.clear();
    for (const Variant& variant : upload->variants) {
      const bool large =
          static_cast<size_t>(variant.width) * static_cast<size_t>(variant.height) * 4 >= kLargeVariantBytes;
      stale.push_back(variant.lastDrawn + (large ? supersededAt(variant) : kKeepSmallFrames) < frames_);
    }
    size_t index = 0;
    std::erase_if(upload->variants, [&](const Variant& variant) {
      if (!stale[index++]) return false;
      SDL_DestroyTexture(variant.texture);
      return true;
    });
    // Only a picture from a file can decode its pixels again.
    if (!upload->fromFile || upload->drawnInParts || upload->manySizes) continue;
    if (!upload->pixels && upload->variants.empty()) {
      // Its pixels gone and no longer drawn: the picture lets its upload go,
      // so that it is decoded ahead (or at its next draw) like any other.
      unused.push_back(texture);
    } else if (upload->pixels && !upload->variants.empty() && upload->lastMade + kSettledFrames <= frames_) {
      SDL_FreeSurface(upload->pixels);
      upload->pixels = nullptr;
      upload->owned = DecodedPixels();
    }
  }
  for (Texture* texture : unused) texture->releaseBackendHandle();
}

size_t SdlRenderer::variantBytes() const {
  size_t bytes = 0;
  for (Texture* texture : uploaded_)
    if (auto* upload = static_cast<Upload*>(texture->getBackendHandle(this)))
      for (const Variant& variant : upload->variants)
        bytes += static_cast<size_t>(variant.width) * static_cast<size_t>(variant.height) * 4;
  return bytes;
}

void SdlRenderer::fillRect(const Rect& destination, const Color4B& color, float alpha) {
  if (alpha <= 0 || isClippedAway()) return;
  RecordedDraw draw;
  draw.kind = RecordedDraw::Kind::Fill;
  draw.target = toPixels(destination);
  if (draw.target.w <= 0 || draw.target.h <= 0) return;
  draw.color = SDL_Color{color.r, color.g, color.b,
                         static_cast<Uint8>(toPixel(static_cast<float>(color.a) * std::min(alpha, 1.0f)))};
  record(draw);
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
}

void SdlRenderer::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void SdlRenderer::prepare(Texture& texture) { uploadOf(texture); }

SdlRenderer::Upload* SdlRenderer::uploadOf(Texture& texture) {
  if (auto* upload = static_cast<Upload*>(texture.getBackendHandle(this))) return upload;
  auto* upload = new (std::nothrow) Upload(this, &texture);
  if (!upload) return nullptr;
  const int width = texture.getPixelsWide();
  const int height = texture.getPixelsHigh();
  if (software_) {
    upload->ready = viewSource(*upload);
  } else if (const uint8_t* pixels = texture.loadPixels()) {
    SDL_Texture* made =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (made && SDL_UpdateTexture(made, nullptr, pixels, width * 4) == 0) {
      SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
      // The upload is a copy: the picture need not stay resident twice.
      texture.releasePixels();
      upload->texture = made;
      upload->ready = true;
    } else if (made) {
      SDL_DestroyTexture(made);
    }
  }
  if (!upload->ready)
    logf("SdlRenderer: cannot upload %s (%dx%d): %s", texture.getPath().c_str(), width, height,
         SDL_GetError());
  texture.setBackendHandle(this, upload, &SdlRenderer::destroyUpload);
  uploaded_.insert(&texture);
  ++uploads_;
  return upload;
}

void SdlRenderer::destroyUpload(void* handle) {
  auto* upload = static_cast<Upload*>(handle);
  upload->owner->uploaded_.erase(upload->source);
  for (Variant& variant : upload->variants) SDL_DestroyTexture(variant.texture);
  if (upload->texture) SDL_DestroyTexture(upload->texture);
  if (upload->pixels) SDL_FreeSurface(upload->pixels);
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
  std::string error;
  if (writePngFile(path, rgba.data(), width, height, error)) return true;
  logf("SdlRenderer: cannot write %s: %s", path.c_str(), error.c_str());
  return false;
}

}  // namespace engine
