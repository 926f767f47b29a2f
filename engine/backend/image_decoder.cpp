#include "engine/backend/image_decoder.h"

#include <sys/mman.h>

#include <new>
#include <utility>

#include "engine/platform/engine_services.h"
#include "engine/platform/memory_release.h"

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

namespace {
// Picture-sized blocks are mapped from the system and unmapped when freed
// (on the memory releaser's thread), so their memory goes back whichever
// thread's heap would have held them.
constexpr size_t kMappedFrom = 256u << 10;
#ifdef __EMSCRIPTEN__
// In the browser a mapping is heap memory cleared first, and the program's
// memory never shrinks: clearing a whole picture before decoding into it
// would only slow the first screen.
constexpr bool kMapsPictures = false;
#else
constexpr bool kMapsPictures = true;
#endif

struct Mapping {
  void* address;
  size_t bytes;
};
}  // namespace

DecodedPixels DecodedPixels::allocate(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (!kMapsPictures || bytes < kMappedFrom) {
    auto* pixels = new (std::nothrow) uint8_t[bytes];
    if (!pixels) return {};
    return DecodedPixels(pixels, width, height, pixels,
                         [](void* owner) { delete[] static_cast<uint8_t*>(owner); });
  }
  void* address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) return {};
  auto* mapping = new (std::nothrow) Mapping{address, bytes};
  if (!mapping) {
    munmap(address, bytes);
    return {};
  }
  return DecodedPixels(static_cast<uint8_t*>(address), width, height, mapping, [](void* owner) {
    auto* mapped = static_cast<Mapping*>(owner);
    unmapLater(mapped->address, mapped->bytes);
    delete mapped;
  });
}

bool DecodedPixels::isOpaque() const {
  const size_t bytes = byteSize();
  for (size_t i = 3; i < bytes; i += 4)
    if (pixels_[i] != 255) return false;
  return true;
}

ImageDecoder& ImageDecoder::shared() { return EngineServices::current().images(); }

}  // namespace engine
