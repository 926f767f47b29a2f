#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <new>

#include "engine/core/log.h"

namespace engine {

Texture* Texture::createFromFile(const std::string& fullPath) {
  SDL_Surface* decoded = IMG_Load(fullPath.c_str());
  if (!decoded) {
    logf("Texture: cannot decode %s: %s", fullPath.c_str(), IMG_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) {
    logf("Texture: cannot convert %s: %s", fullPath.c_str(), SDL_GetError());
    return nullptr;
  }
  Texture* texture = new (std::nothrow) Texture();
  if (!texture || !texture->allocate(rgba->w, rgba->h)) {
    logf("Texture: cannot hold %s (%dx%d)", fullPath.c_str(), rgba->w, rgba->h);
    SDL_FreeSurface(rgba);
    delete texture;
    return nullptr;
  }
  SDL_LockSurface(rgba);
  const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(
        texture->pixels_ + rowBytes * static_cast<size_t>(y),
        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y),
        rowBytes);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  texture->path_ = fullPath;
  texture->findOpacity();
  texture->autorelease();
  return texture;
}

Texture* Texture::createFromPixels(const uint8_t* rgba, int width, int height) {
  Texture* texture = new (std::nothrow) Texture();
  if (!rgba || !texture || !texture->allocate(width, height)) {
    logf("Texture: cannot make a %dx%d picture", width, height);
    delete texture;
    return nullptr;
  }
  std::memcpy(texture->pixels_, rgba, texture->getByteSize());
  texture->findOpacity();
  texture->autorelease();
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
  delete[] pixels_;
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
