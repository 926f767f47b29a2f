// Picture files to RGBA8 pixels. The program decodes PNG files with libpng
// (engine/backend/png); another platform links its own decoder instead (a
// browser can decode for a web build). The picture loader's worker decodes
// while the main thread may decode too, so decode() must allow calls from
// any thread, several at once.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Pixels a decoder made: RGBA8, rows of width * 4 bytes, top row first.
// They are freed the way their maker allocated them.
class DecodedPixels {
 public:
  using Free = void (*)(void* owner);
  DecodedPixels() = default;
  DecodedPixels(uint8_t* pixels, int width, int height, void* owner, Free free);
  DecodedPixels(DecodedPixels&& other) noexcept;
  DecodedPixels& operator=(DecodedPixels&& other) noexcept;
  DecodedPixels(const DecodedPixels&) = delete;
  DecodedPixels& operator=(const DecodedPixels&) = delete;
  ~DecodedPixels();

  // Uninitialised pixels of that size: from the heap, or mapped from the
  // system when picture-sized (freed memory then goes straight back).
  // Empty when there is no memory.
  static DecodedPixels allocate(int width, int height);

  uint8_t* data() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  size_t byteSize() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4; }
  bool empty() const { return pixels_ == nullptr; }
  // No pixel is even partly transparent.
  bool isOpaque() const;

 private:
  uint8_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  void* owner_ = nullptr;
  Free free_ = nullptr;
};

// The most pixels a decoder gives one picture: 4096 x 4096, 64 MiB decoded.
// The game's largest picture (the how-to page at 2x) is 4.9 M pixels and a
// whole 2x game peaks near 200 MiB, so this is three times what any picture
// of ours needs, while the texture's side limit alone (16384 x 16384, 1 GiB)
// would let one small hostile file take most of a phone's memory.
inline constexpr uint64_t kMaxPicturePixels = 4096u * 4096u;

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // Empty, with the reason in `error`, when the file cannot be read as a
  // picture, or is wider or higher than Texture::kMaxSide or holds more than
  // kMaxPicturePixels (refused from its header, before any pixel memory). Callers log the reason on the main
  // thread, so what is logged never depends on which thread decoded.
  virtual DecodedPixels decode(const std::string& fullPath, std::string& error) = 0;

  // The engine services' decoder (engine/platform/engine_services.h).
  static ImageDecoder& shared();
};

// Made by the platform's backend (engine/backend/png in the program).
std::unique_ptr<ImageDecoder> makePlatformImageDecoder();

}  // namespace engine
