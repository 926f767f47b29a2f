#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <new>

#include "engine/core/log.h"
#include "engine/core/create.h"

namespace engine {

Texture* Texture::createFromFile(const std::string& fullPath) {
  return engine::create<Texture>([&](Texture& texture) {
    texture.path_ = fullPath;
    return texture.decode();
  });
}

bool Texture::decode() {
  SDL_Surface* decoded = IMG_Load(path_.c_str());
  if (!decoded) {
    logf("Texture: cannot decode %s: %s", path_.c_str(), IMG_GetError());
    return false;
  }
  // An RGBA picture decodes straight into the layout kept; others are converted.
  if (decoded->format->format != SDL_PIXELFORMAT_RGBA32 || decoded->pitch != decoded->w * 4 ||
      SDL_MUSTLOCK(decoded)) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
      logf("Texture: cannot convert %s: %s", path_.c_str(), SDL_GetError());
      return false;
    }
    decoded = rgba;
  }
  const bool firstDecode = width_ == 0;
  if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > kMaxSide || decoded->h > kMaxSide ||
      decoded->pitch != decoded->w * 4 || SDL_MUSTLOCK(decoded) ||
      (!firstDecode && (decoded->w != width_ || decoded->h != height_))) {
    logf("Texture: cannot hold %s (%dx%d)", path_.c_str(), decoded->w, decoded->h);
    SDL_FreeSurface(decoded);
    return false;
  }
  decoded_ = decoded;
  pixels_ = static_cast<uint8_t*>(decoded->pixels);
  width_ = decoded->w;
  height_ = decoded->h;
  if (firstDecode) findOpacity();
  return true;
}

const uint8_t* Texture::loadPixels() {
  if (!pixels_ && !path_.empty()) decode();
  return pixels_;
}

void Texture::releasePixels() {
  if (!decoded_) return;
  SDL_FreeSurface(decoded_);
  decoded_ = nullptr;
  pixels_ = nullptr;
}

Texture* Texture::createFromPixels(const uint8_t* rgba, int width, int height) {
  Texture* texture = rgba ? engine::create<Texture>(&Texture::allocate, width, height) : nullptr;
  if (!texture) {
    logf("Texture: cannot make a %dx%d picture", width, height);
    return nullptr;
  }
  std::memcpy(texture->pixels_, rgba, texture->getByteSize());
  texture->findOpacity();
  return texture;
}

bool Texture::allocate(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  pixels_ = new (std::nothrow) uint8_t[static_cast<size_t>(width) * static_cast<size_t>(height) * 4];
  if (!pixels_) return false;
  width_ = width;
  height_ = height;
  return true;
}

void Texture::findOpacity() {
  opaque_ = true;
  const size_t bytes = getByteSize();
  for (size_t i = 3; i < bytes && opaque_; i += 4) opaque_ = pixels_[i] == 255;
}

Texture::~Texture() {
  releaseBackendHandle();
  if (decoded_) {
    SDL_FreeSurface(decoded_);
  } else {
    delete[] pixels_;
  }
}

void Texture::setBackendHandle(const void* owner, void* handle, void (*destroy)(void*)) {
  releaseBackendHandle();
  backendOwner_ = owner;
  backendHandle_ = handle;
  destroyHandle_ = destroy;
}

void Texture::releaseBackendHandle() {
  void* handle = backendHandle_;
  void (*destroy)(void*) = destroyHandle_;
  backendOwner_ = nullptr;
  backendHandle_ = nullptr;
  destroyHandle_ = nullptr;
  if (handle && destroy) destroy(handle);
}

}  // namespace engine
