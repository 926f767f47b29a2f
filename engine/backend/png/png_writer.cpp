/*
 * Hands the caller's pixels to libpng's simplified write API in a single call.
 */
#include "engine/backend/png/png_writer.h"

#include <png.h>

namespace engine {

bool writePngFile(const std::string& path, const uint8_t* rgba, int width, int height, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // The stride counts components, which for RGBA8 equals bytes: a width of 100 gives 400.
  if (png_image_write_to_file(&image, path.c_str(), 0, rgba, width * 4, nullptr)) return true;
  error = image.message;
  return false;
}

}  // namespace engine
