// The program's picture decoder: SDL_image, converted to RGBA8 when the file
// holds another layout.
#include <SDL.h>
#include <SDL_image.h>

#include <mutex>

#include "engine/core/log.h"
#include "engine/render/image_decoder.h"

namespace engine {
namespace {

class SdlImageDecoder : public ImageDecoder {
 public:
  DecodedPixels decode(const std::string& fullPath) override {
    SDL_Surface* decoded = nullptr;
    {
      // SDL_image writes its shared "started" flags on every load, so two
      // threads must not load at once.
      std::lock_guard<std::mutex> lock(loading_);
      decoded = IMG_Load(fullPath.c_str());
      if (!decoded) {
        logf("Texture: cannot decode %s: %s", fullPath.c_str(), IMG_GetError());
        return {};
      }
    }
    // An RGBA picture decodes straight into the layout kept; others are converted.
    if (decoded->format->format != SDL_PIXELFORMAT_RGBA32 || decoded->pitch != decoded->w * 4 ||
        SDL_MUSTLOCK(decoded)) {
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(decoded);
      if (!rgba || rgba->pitch != rgba->w * 4 || SDL_MUSTLOCK(rgba)) {
        logf("Texture: cannot convert %s: %s", fullPath.c_str(), SDL_GetError());
        if (rgba) SDL_FreeSurface(rgba);
        return {};
      }
      decoded = rgba;
    }
    return DecodedPixels(static_cast<uint8_t*>(decoded->pixels), decoded->w, decoded->h, decoded,
                         [](void* surface) { SDL_FreeSurface(static_cast<SDL_Surface*>(surface)); });
  }

 private:
  std::mutex loading_;
};

}  // namespace

std::unique_ptr<ImageDecoder> makePlatformImageDecoder() { return std::make_unique<SdlImageDecoder>(); }

}  // namespace engine
