/*
 * Encodes raw RGBA pixels as a PNG held in memory. encodePng() checks the size, wraps the pixels
 * in an SDL surface without copying them, and has SDL_image write through a stream whose callbacks
 * append to the caller's string.
 */
#include "host/png_encoding.h"

#include <SDL.h>
#include <SDL_image.h>

namespace host {
namespace {

// An SDL stream that appends whatever is written to a string.
SDL_RWops* openStringSink(std::string& out) {
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) return nullptr;
  stream->type = SDL_RWOPS_UNKNOWN;
  // Only the address is kept, so the string must outlive the stream.
  stream->hidden.unknown.data1 = &out;
  stream->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  stream->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    // Only asking where the end is: a sink cannot go back.
    auto size = static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return size;
    return SDL_SetError("a PNG sink cannot seek");
  };
  stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    // SDL expects the number of objects written, not of bytes.
    return count;
  };
  stream->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return stream;
}

}  // namespace

bool encodePng(const std::vector<uint8_t>& rgba, int width, int height, std::string& png,
               std::string& reason) {
  png.clear();
  // The sides are widened before multiplying because the product could overflow an int. At four
  // bytes a pixel, a 2 by 3 picture needs exactly 24.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    reason = "no frame to encode";
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height,
                                                            32, width * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_RWops* sink = surface ? openStringSink(png) : nullptr;
  // The 0 tells SDL_image to leave the stream open, so it is closed exactly once below.
  const bool encoded = sink && IMG_SavePNG_RW(surface, sink, 0) == 0;
  // Read before the cleanup, whose SDL calls could replace the message. On failure png may hold
  // part of a picture.
  if (!encoded) reason = std::string("cannot encode the picture: ") + SDL_GetError();
  if (sink) SDL_RWclose(sink);
  if (surface) SDL_FreeSurface(surface);
  return encoded;
}

}  // namespace host
