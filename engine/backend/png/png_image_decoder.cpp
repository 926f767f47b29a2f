// The program's picture decoder: libpng, straight into pixels of our own
// (DecodedPixels::allocate), so a picture decoded on the worker keeps no
// memory of the worker's heap once it is freed. It keeps no state between
// calls, so any thread may decode at any time.
#include <png.h>

#include "engine/backend/image_decoder.h"

namespace engine {
namespace {

class PngImageDecoder : public ImageDecoder {
 public:
  DecodedPixels decode(const std::string& fullPath, std::string& error) override {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, fullPath.c_str())) {
      error = "cannot decode " + fullPath + ": " + image.message;
      return {};
    }
    image.format = PNG_FORMAT_RGBA;
    // Far beyond any texture (Texture::kMaxSide refuses them after): not worth the memory.
    DecodedPixels pixels = image.width <= kLargest && image.height <= kLargest
                               ? DecodedPixels::allocate(static_cast<int>(image.width), static_cast<int>(image.height))
                               : DecodedPixels();
    if (pixels.empty()) {
      png_image_free(&image);
      error = "cannot hold " + fullPath + " (" + std::to_string(image.width) + "x" + std::to_string(image.height) + ")";
      return {};
    }
    if (!png_image_finish_read(&image, nullptr, pixels.data(), pixels.width() * 4, nullptr)) {
      error = "cannot decode " + fullPath + ": " + image.message;
      return {};
    }
    return pixels;
  }

 private:
  static constexpr png_uint_32 kLargest = 1u << 15;
};

}  // namespace

std::unique_ptr<ImageDecoder> makePlatformImageDecoder() { return std::make_unique<PngImageDecoder>(); }

}  // namespace engine
