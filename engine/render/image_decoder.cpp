/*
 * Owns decoded pixels together with the function that frees them, so that buffers from different
 * allocators can be held and moved alike. Moving leaves the source without a free function, which
 * is how its destructor knows to do nothing.
 */
#include "engine/render/image_decoder.h"

#include <new>
#include <utility>

namespace engine {

DecodedPixels::DecodedPixels(uint8_t* pixels, int width, int height, void* owner, Free free)
    : pixels_(pixels), width_(width), height_(height), owner_(owner), free_(free) {}

DecodedPixels::DecodedPixels(DecodedPixels&& other) noexcept
    : pixels_(std::exchange(other.pixels_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      owner_(std::exchange(other.owner_, nullptr)),
      free_(std::exchange(other.free_, nullptr)) {}

DecodedPixels& DecodedPixels::operator=(DecodedPixels&& other) noexcept {
  if (this != &other) {
    // Takes over the present buffer and frees it at the end of this block, once the new one is in
    // place.
    DecodedPixels old(std::move(*this));
    pixels_ = std::exchange(other.pixels_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    owner_ = std::exchange(other.owner_, nullptr);
    free_ = std::exchange(other.free_, nullptr);
  }
  return *this;
}

DecodedPixels::~DecodedPixels() {
  if (free_) free_(owner_);
}

DecodedPixels DecodedPixels::allocate(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // Widened before multiplying: 30000x30000 at 4 bytes is 3.6 billion, beyond an int.
  auto* pixels = new (std::nothrow) uint8_t[static_cast<size_t>(width) * static_cast<size_t>(height) * 4];
  if (!pixels) return {};
  return DecodedPixels(pixels, width, height, pixels, [](void* owner) { delete[] static_cast<uint8_t*>(owner); });
}

bool DecodedPixels::isOpaque() const {
  const size_t bytes = byteSize();
  // Alpha is the fourth byte of a pixel: 3, 7, 11 and so on.
  for (size_t i = 3; i < bytes; i += 4)
    if (pixels_[i] != 255) return false;
  return true;
}

ImageDecoder& ImageDecoder::shared() {
  // Never destroyed: a worker may still be decoding while statics go.
  static ImageDecoder* decoder = makePlatformImageDecoder().release();
  return *decoder;
}

}  // namespace engine
