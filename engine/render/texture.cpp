/*
 * Holds a picture's decoded pixels and its backend handle, either of which can be dropped while
 * the texture lives on. Pixels enter through take(), which checks their size. A texture with a
 * path can be decoded again, so its pixels may be released, handed out or refilled; one made from
 * raw pixels has no path, and those calls leave its pixels alone.
 */
#include "engine/render/texture.h"

#include <atomic>
#include <cstring>
#include <utility>

#include "engine/core/create.h"
#include "engine/core/log.h"

namespace engine {

Texture* Texture::createFromFile(const std::string& fullPath) {
  return engine::create<Texture>([&](Texture& texture) {
    texture.path_ = fullPath;
    if (!texture.decode()) return false;
    texture.opaque_ = texture.pixels_.isOpaque();
    return true;
  });
}

Texture* Texture::createFromDecoded(const std::string& fullPath, DecodedPixels pixels, bool opaque) {
  return engine::create<Texture>([&](Texture& texture) {
    texture.path_ = fullPath;
    texture.opaque_ = opaque;
    return texture.take(std::move(pixels));
  });
}

bool Texture::decode() {
  std::string error;
  DecodedPixels pixels = ImageDecoder::shared().decode(path_, error);
  if (pixels.empty()) {
    logf("Texture: %s", error.c_str());
    return false;
  }
  return take(std::move(pixels));
}

bool Texture::take(DecodedPixels pixels) {
  if (pixels.empty()) return false;
  // Width 0 means nothing was accepted yet. The size outlives dropped pixels, so a 64x64 texture
  // refuses a 128x64 refill.
  const bool firstDecode = width_ == 0;
  if (pixels.width() > kMaxSide || pixels.height() > kMaxSide ||
      (!firstDecode && (pixels.width() != width_ || pixels.height() != height_))) {
    logf("Texture: cannot hold %s (%dx%d)", path_.c_str(), pixels.width(), pixels.height());
    return false;
  }
  width_ = pixels.width();
  height_ = pixels.height();
  pixels_ = std::move(pixels);
  return true;
}

// Decodes again on demand; if that fails, pixels_ stays empty and the next call tries again.
const uint8_t* Texture::loadPixels() {
  if (pixels_.empty() && !path_.empty()) decode();
  return pixels_.data();
}

void Texture::releasePixels() {
  if (!path_.empty()) pixels_ = DecodedPixels();
}

DecodedPixels Texture::takePixels() {
  if (path_.empty()) return {};
  return std::move(pixels_);
}

void Texture::letGo() {
  if (path_.empty()) return;
  releaseBackendHandle();
  pixels_ = DecodedPixels();
}

bool Texture::refill(DecodedPixels pixels) { return !path_.empty() && take(std::move(pixels)); }

Texture* Texture::createFromPixels(const uint8_t* rgba, int width, int height) {
  Texture* texture = nullptr;
  if (rgba && width <= kMaxSide && height <= kMaxSide) {
    texture = engine::create<Texture>([&](Texture& made) {
      DecodedPixels copy = DecodedPixels::allocate(width, height);
      if (copy.empty()) return false;
      // The caller's buffer must hold at least byteSize() bytes; it is copied, so it need not
      // outlive this call.
      std::memcpy(copy.data(), rgba, copy.byteSize());
      made.opaque_ = copy.isOpaque();
      return made.take(std::move(copy));
    });
  }
  if (!texture) logf("Texture: cannot make a %dx%d picture", width, height);
  return texture;
}

Texture::~Texture() { releaseBackendHandle(); }

uint64_t Texture::nextSerial() {
  // Textures may be made on any thread that builds pictures.
  static std::atomic<uint64_t> next{1};
  // Relaxed order is enough: the serials only have to differ, and no other data is published
  // through them.
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Texture::setBackendHandle(const void* owner, void* handle, void (*destroy)(void*)) {
  releaseBackendHandle();
  backendOwner_ = owner;
  backendHandle_ = handle;
  destroyHandle_ = destroy;
}

void Texture::releaseBackendHandle() {
  // The fields are cleared before destroy runs, so a nested call finds no handle and cannot
  // destroy it twice. A handle without a destroy function is just forgotten.
  void* handle = backendHandle_;
  void (*destroy)(void*) = destroyHandle_;
  backendOwner_ = nullptr;
  backendHandle_ = nullptr;
  destroyHandle_ = nullptr;
  if (handle && destroy) destroy(handle);
}

}  // namespace engine
