/*
 * Captures the draw calls of a frame as a list of commands and replays them, either through an
 * engine renderer or by direct SDL calls. The recorder stores each rectangle in frame pixels and
 * in design units: drawAgain sends the design values back to a renderer, while BareFrame draws the
 * pixel values. BareFrame loads its pictures first, then the scaled copies made from them, and
 * both full and partial drawing run through drawCommands with one clip stack. The textures named
 * by the commands must stay alive while a list is in use.
 */
#include "bench/support/bare_frame.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/render/texture.h"

namespace bench {
namespace {

int toPixel(float value) { return static_cast<int>(std::lround(std::clamp(value, -1.0e6f, 1.0e6f))); }

Uint8 alphaByte(float alpha) { return static_cast<Uint8>(toPixel(std::min(alpha, 1.0f) * 255)); }

// An empty stack means no clip at all; an empty rectangle on top means nothing may show.
bool clippedAway(const std::vector<SDL_Rect>& clips) {
  return !clips.empty() && (clips.back().w <= 0 || clips.back().h <= 0);
}

// The picture as a plain SDL program loads it: the file decoded by
// SDL_image, or the engine's own pixels for text it rendered.
SDL_Surface* loadPicture(const engine::Texture& texture) {
  // A texture without a path is wrapped, not copied: the surface points into the engine's pixels,
  // which must outlive it.
  if (!texture.getPath().empty()) return IMG_Load(texture.getPath().c_str());
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(texture.getPixels()),
                                            texture.getPixelsWide(), texture.getPixelsHigh(), 32,
                                            texture.getPixelsWide() * 4, SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

RecordingRenderer::RecordingRenderer(const engine::View& view)
    : scale_(view.getScale()), frameHeight_(static_cast<float>(toPixel(view.getFrameSize().height))) {}

// Rounds the edges rather than the size, so neighbours sharing a design edge share a pixel edge,
// and flips y from bottom-up to top-down. At scale 1.5 and frame height 100, y from 10 to 20
// becomes top 70, bottom 85, height 15.
SDL_Rect RecordingRenderer::toPixels(const engine::Rect& design) const {
  int left = toPixel(design.minX() * scale_);
  int right = toPixel(design.maxX() * scale_);
  int top = toPixel(frameHeight_ - design.maxY() * scale_);
  int bottom = toPixel(frameHeight_ - design.minY() * scale_);
  return SDL_Rect{left, top, right - left, bottom - top};
}

void RecordingRenderer::drawTexture(engine::Texture& texture, const engine::Rect& source,
                                    const engine::Rect& destination, float alpha, bool rotated) {
  DrawCommand command;
  command.target = toPixels(destination);
  if (alpha <= 0 || command.target.w <= 0 || command.target.h <= 0) return;
  command.kind = DrawCommand::Kind::Texture;
  command.texture = &texture;
  command.source = SDL_Rect{toPixel(source.minX()), toPixel(source.minY()),
                            toPixel(source.maxX()) - toPixel(source.minX()),
                            toPixel(source.maxY()) - toPixel(source.minY())};
  command.rotated = rotated;
  // Blending is turned off only for an opaque texture at full alpha; the same texture at 0.5 still
  // blends.
  command.blend = !(texture.isOpaque() && alpha >= 1);
  command.alpha = alphaByte(alpha);
  command.designSource = source;
  command.designTarget = destination;
  command.opacity = alpha;
  commands_.push_back(command);
}

// The opacity is folded into the colour's alpha: 200 at 0.5 is stored as 100.
void RecordingRenderer::fillRect(const engine::Rect& destination, const engine::Color4B& color, float alpha) {
  DrawCommand command;
  command.target = toPixels(destination);
  if (alpha <= 0 || command.target.w <= 0 || command.target.h <= 0) return;
  command.kind = DrawCommand::Kind::Fill;
  command.designTarget = destination;
  command.color = SDL_Color{color.r, color.g, color.b,
                            static_cast<Uint8>(toPixel(static_cast<float>(color.a) * std::min(alpha, 1.0f)))};
  commands_.push_back(command);
}

// Recorded even when the rectangle is empty, unlike a draw: dropping it would leave its popClip
// without a partner.
void RecordingRenderer::pushClip(const engine::Rect& destination) {
  DrawCommand command;
  command.kind = DrawCommand::Kind::PushClip;
  command.target = toPixels(destination);
  command.designTarget = destination;
  commands_.push_back(command);
}

void RecordingRenderer::popClip() {
  DrawCommand command;
  command.kind = DrawCommand::Kind::PopClip;
  commands_.push_back(command);
}

void drawAgain(const std::vector<DrawCommand>& commands, engine::Renderer& renderer) {
  renderer.beginFrame();
  for (const DrawCommand& command : commands) {
    switch (command.kind) {
      case DrawCommand::Kind::Texture:
        renderer.drawTexture(*command.texture, command.designSource, command.designTarget, command.opacity,
                             command.rotated);
        break;
      case DrawCommand::Kind::Fill:
        // Opacity 1, because fillRect already folded the recorded one into the colour; passing it
        // again would apply it twice.
        renderer.fillRect(command.designTarget,
                          engine::Color4B{command.color.r, command.color.g, command.color.b, command.color.a},
                          1);
        break;
      case DrawCommand::Kind::PushClip:
        renderer.pushClip(command.designTarget);
        break;
      case DrawCommand::Kind::PopClip:
        renderer.popClip();
        break;
    }
  }
  renderer.endFrame();
}

size_t RecordingRenderer::textureDraws() const {
  return static_cast<size_t>(
      std::count_if(commands_.begin(), commands_.end(),
                    [](const DrawCommand& command) { return command.kind == DrawCommand::Kind::Texture; }));
}

// Without a renderer it stops before loading, leaving pictures_ and copies_ empty, so such an
// object must not be drawn.
BareFrame::BareFrame(int width, int height, std::vector<DrawCommand> commands, Scaling scaling)
    : scaling_(scaling), commands_(std::move(commands)) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  if (!renderer_) {
    std::fprintf(stderr, "bare frame: no software renderer: %s\n", SDL_GetError());
    return;
  }
  loadPictures();
}

// Draws into a renderer that stays the caller's, so the destructor leaves it alone. With EachDraw
// no scaled copies are made.
BareFrame::BareFrame(SDL_Renderer* renderer, std::vector<DrawCommand> commands)
    : renderer_(renderer), ownsRenderer_(false), scaling_(Scaling::EachDraw), commands_(std::move(commands)) {
  loadPictures();
}

// Keeps seen and pictures_ in step, one entry per distinct texture. Draws of A, B, A get indices
// 0, 1, 0 and load two pictures. A new texture's index is seen.size(), the slot it is about to
// fill.
void BareFrame::loadPictures() {
  std::vector<engine::Texture*> seen;
  for (DrawCommand& command : commands_) {
    if (command.kind != DrawCommand::Kind::Texture) continue;
    auto found = std::find(seen.begin(), seen.end(), command.texture);
    command.textureIndex = static_cast<int>(found - seen.begin());
    if (found != seen.end()) continue;
    seen.push_back(command.texture);
    Picture made;
    made.pixels = loadPicture(*command.texture);
    // Brings the picture to the format of the surfaces scaleCopy stretches into. A failed
    // conversion leaves pixels null and ends in the error exit below.
    if (made.pixels && scaling_ == Scaling::Once) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(made.pixels, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(made.pixels);
      made.pixels = converted;
    }
    made.texture = made.pixels ? makePictureTexture(made) : nullptr;
    if (!made.texture) {
      std::fprintf(stderr, "bare frame: cannot load %s: %s\n", command.texture->getPath().c_str(),
                   SDL_GetError());
      std::exit(1);
    }
    pictures_.push_back(made);
  }
  // Runs after the loop because scaling reads pictures_. copies_ runs parallel to commands_, with
  // a null texture where the picture is drawn directly.
  copies_.resize(commands_.size());
  for (size_t i = 0; i < commands_.size(); ++i) copies_[i].texture = makeCopy(commands_[i]);
  // Clips nested up to eight deep then need no allocation while drawing.
  clips_.reserve(8);
}

SDL_Texture* BareFrame::makePictureTexture(const Picture& picture) const {
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, picture.pixels);
  if (!texture) return nullptr;
  // The engine's settings: smooth scaling, blending unless drawn opaque.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

// Rotated draws are left out because drawCommands turns them from the picture itself. A 100x50
// source drawn at 50x25 gets a copy; one drawn at 100x50 needs none.
bool BareFrame::isScaledOnce(const DrawCommand& command) const {
  return scaling_ == Scaling::Once && command.kind == DrawCommand::Kind::Texture && !command.rotated &&
         (command.source.w != command.target.w || command.source.h != command.target.h);
}

// Reads the picture and writes a surface of its own without touching the renderer, which lets
// remakeTextures run it on helper threads. Null means failure; the caller owns the result.
SDL_Surface* BareFrame::scaleCopy(const DrawCommand& command) const {
  const Picture& picture = pictures_[static_cast<size_t>(command.textureIndex)];
  SDL_Surface* scaled =
      SDL_CreateRGBSurfaceWithFormat(0, command.target.w, command.target.h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Rect part = command.source;
  if (scaled && SDL_SoftStretchLinear(picture.pixels, &part, scaled, nullptr) == 0) return scaled;
  SDL_FreeSurface(scaled);
  return nullptr;
}

// Takes over the surface and frees it whether or not the upload worked. A null from a failed
// scaleCopy is reported here too.
SDL_Texture* BareFrame::textureOfCopy(const DrawCommand& command, SDL_Surface* scaled) const {
  SDL_Texture* texture = scaled ? SDL_CreateTextureFromSurface(renderer_, scaled) : nullptr;
  SDL_FreeSurface(scaled);
  if (!texture) {
    std::fprintf(stderr, "bare frame: cannot scale %s: %s\n", command.texture->getPath().c_str(),
                 SDL_GetError());
    std::exit(1);
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

SDL_Texture* BareFrame::makeCopy(const DrawCommand& command) const {
  return isScaledOnce(command) ? textureOfCopy(command, scaleCopy(command)) : nullptr;
}

// Takes indices into commands_, not into pictures_. A picture shared by several of the commands is
// remade once, tracked by remade_.
void BareFrame::remakeTextures(const std::vector<size_t>& commands) {
  remade_.assign(pictures_.size(), false);
  std::vector<size_t> rescaled;
  for (size_t index : commands) {
    const DrawCommand& command = commands_[index];
    if (command.kind != DrawCommand::Kind::Texture) continue;
    const auto which = static_cast<size_t>(command.textureIndex);
    if (!remade_[which]) {
      Picture& picture = pictures_[which];
      SDL_DestroyTexture(picture.texture);
      picture.texture = makePictureTexture(picture);
      // The remembered state must match the fresh texture. Were alpha still 128 here, textureFor
      // would skip the next change to 128 and draw at 255.
      picture.blend = true;
      picture.alpha = 255;
      remade_[which] = true;
    }
    Copy& copy = copies_[index];
    // Also covers an index listed twice: its copy was emptied the first time, so it is not queued
    // again.
    if (!copy.texture) continue;
    SDL_DestroyTexture(copy.texture);
    copy = Copy{};
    rescaled.push_back(index);
  }
  // Scaled on as many threads as the engine scales a frame's new copies on.
  std::vector<SDL_Surface*> scaled(rescaled.size(), nullptr);
  // Each task writes only its own slot, so no lock is needed. The textures are created afterwards
  // on the calling thread, since they go through the renderer.
  helpers_.run(rescaled.size(), [&](size_t i) { scaled[i] = scaleCopy(commands_[rescaled[i]]); });
  for (size_t i = 0; i < rescaled.size(); ++i)
    copies_[rescaled[i]] = Copy{textureOfCopy(commands_[rescaled[i]], scaled[i])};
}

// Textures go before the renderer they belong to, and the renderer before the surface it draws
// into.
BareFrame::~BareFrame() {
  for (Copy& copy : copies_)
    if (copy.texture) SDL_DestroyTexture(copy.texture);
  for (Picture& picture : pictures_) {
    SDL_DestroyTexture(picture.texture);
    SDL_FreeSurface(picture.pixels);
  }
  if (renderer_ && ownsRenderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

// Leaves the scaled copies alone, as they are drawn at their own size. remakeTextures goes back to
// linear, so another mode has to be set again after it.
void BareFrame::setScaleMode(SDL_ScaleMode mode) {
  for (Picture& picture : pictures_) SDL_SetTextureScaleMode(picture.texture, mode);
}

// Blend and alpha are remembered per texture, and a picture's are shared by the commands that draw
// it. From 255, draws at 255, 128, 128, 255 cost two alpha calls.
SDL_Texture* BareFrame::textureFor(size_t index) {
  const DrawCommand& command = commands_[index];
  Copy& copy = copies_[index];
  Picture& picture = pictures_[static_cast<size_t>(command.textureIndex)];
  SDL_Texture* texture = copy.texture ? copy.texture : picture.texture;
  bool& blend = copy.texture ? copy.blend : picture.blend;
  Uint8& alpha = copy.texture ? copy.alpha : picture.alpha;
  // Only changes reach SDL, as a careful hand-written loop would do.
  if (blend != command.blend) {
    SDL_SetTextureBlendMode(texture, command.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    blend = command.blend;
  }
  if (alpha != command.alpha) {
    SDL_SetTextureAlphaMod(texture, command.alpha);
    alpha = command.alpha;
  }
  return texture;
}

void BareFrame::draw() {
  // The stack and SDL's clip are reset together, as the previous drawing may have left a clip set.
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  drawCommands();
  // SDL may queue draw calls; the flush makes the work happen before draw() returns.
  SDL_RenderFlush(renderer_);
}

// Repaints each area from black with the full command list clipped to it. Blending is off for the
// black fill so that it replaces the old pixels. Overlapping areas still come out right, since
// each starts afresh.
void BareFrame::drawWithin(const std::vector<SDL_Rect>& areas) {
  for (const SDL_Rect& area : areas) {
    clips_.assign(1, area);
    SDL_RenderSetClipRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &area);
    drawCommands();
  }
  SDL_RenderFlush(renderer_);
}

void BareFrame::drawCommands() {
  const size_t root = clips_.size();  // an area drawn within stays the outermost clip
  for (const DrawCommand& command : commands_) {
    switch (command.kind) {
      case DrawCommand::Kind::Texture: {
        // Tested before textureFor, so a draw out of sight changes no texture state either.
        if (clippedAway(clips_) || (!clips_.empty() && !SDL_HasIntersection(&clips_.back(), &command.target)))
          break;
        const size_t index = static_cast<size_t>(&command - commands_.data());
        SDL_Texture* texture = textureFor(index);
        // The copy holds just the source part at target size, so it is drawn whole.
        if (copies_[index].texture) {
          SDL_RenderCopy(renderer_, texture, nullptr, &command.target);
          break;
        }
        if (!command.rotated) {
          SDL_RenderCopy(renderer_, texture, &command.source, &command.target);
          break;
        }
        // The source lies on its side, so the rectangle has swapped sides around the target's
        // centre and a quarter turn anticlockwise makes it cover the target. Target (10, 20, 40,
        // 100) gives (-20, 50, 100, 40); both centre on (30, 70).
        const SDL_Rect& t = command.target;
        SDL_FRect sideways{static_cast<float>(t.x) + static_cast<float>(t.w - t.h) / 2,
                           static_cast<float>(t.y) + static_cast<float>(t.h - t.w) / 2,
                           static_cast<float>(t.h), static_cast<float>(t.w)};
        SDL_RenderCopyExF(renderer_, texture, &command.source, &sideways, -90.0, nullptr, SDL_FLIP_NONE);
        break;
      }
      case DrawCommand::Kind::Fill:
        // Needed because SDL has no clip set while the top one is empty; the fill would otherwise
        // show.
        if (clippedAway(clips_)) break;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, command.color.r, command.color.g, command.color.b, command.color.a);
        SDL_RenderFillRect(renderer_, &command.target);
        break;
      case DrawCommand::Kind::PushClip: {
        SDL_Rect clip = command.target;
        clip.w = std::max(clip.w, 0);
        clip.h = std::max(clip.h, 0);
        // A nested clip can only shrink its parent: (50, 50, 100, 100) inside (0, 0, 100, 100)
        // leaves (50, 50, 50, 50). Without overlap it becomes empty, and so do the clips pushed
        // inside it.
        if (!clips_.empty()) {
          SDL_Rect inner;
          if (!SDL_IntersectRect(&clips_.back(), &clip, &inner)) inner = SDL_Rect{0, 0, 0, 0};
          clip = inner;
        }
        clips_.push_back(clip);
        SDL_RenderSetClipRect(renderer_, clippedAway(clips_) ? nullptr : &clips_.back());
        break;
      }
      case DrawCommand::Kind::PopClip:
        // A surplus pop stops at root, so the area given to drawWithin is not lost.
        if (clips_.size() > root) clips_.pop_back();
        SDL_RenderSetClipRect(renderer_, clips_.empty() || clippedAway(clips_) ? nullptr : &clips_.back());
        break;
    }
  }
}

// Fills rgba with tightly packed rows, four bytes a pixel, resized to the renderer's output. On
// false its contents are not to be used.
bool BareFrame::readPixels(std::vector<uint8_t>& rgba) {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

// Mean absolute difference per byte, from 0 to 255: {0, 10} against {4, 10} gives 2. Buffers that
// differ in size or are empty give -1, which also avoids dividing by zero.
double frameDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return -1;
  double total = 0;
  for (size_t i = 0; i < a.size(); ++i) total += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
  return total / static_cast<double>(a.size());
}

}  // namespace bench
