// The program's picture decoder: libpng, straight into pixels of our own
// (DecodedPixels::allocate), so a picture decoded on the worker keeps no
// memory of the worker's heap once it is freed. It keeps no state between
// calls, so any thread may decode at any time.
#include <png.h>

#include "engine/backend/image_decoder.h"
#include "engine/render/texture.h"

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
    // Judged by the header alone, so a small file claiming a huge picture
    // costs nothing.
    const uint64_t pixelCount = static_cast<uint64_t>(image.width) * image.height;
    if (image.width > static_cast<png_uint_32>(Texture::kMaxSide) ||
        image.height > static_cast<png_uint_32>(Texture::kMaxSide) || pixelCount > kMaxPicturePixels) {
      png_image_free(&image);
      error = "cannot decode " + fullPath + ": " + sizeOf(image) + " is larger than a picture may be";
      return {};
    }
    DecodedPixels pixels =
        DecodedPixels::allocate(static_cast<int>(image.width), static_cast<int>(image.height));
    if (pixels.empty()) {
      png_image_free(&image);
      error = "cannot hold " + fullPath + " (" + sizeOf(image) + ")";
      return {};
    }
    if (!png_image_finish_read(&image, nullptr, pixels.data(), pixels.width() * 4, nullptr)) {
      error = "cannot decode " + fullPath + ": " + image.message;
      return {};
    }
    return pixels;
  }

 private:
  static std::string sizeOf(const png_image& image) {
    return std::to_string(image.width) + "x" + std::to_string(image.height);
  }
};

}  // namespace

std::unique_ptr<ImageDecoder> makePlatformImageDecoder() { return std::make_unique<PngImageDecoder>(); }

}  // namespace engine
