// A decoded picture in memory. Backends upload it on first draw and keep
// their handle here, so a texture is uploaded once per renderer. Once a
// renderer holds its copy, a picture from a file lets its own pixels go
// (otherwise every picture would be resident twice) and decodes them again
// only if another renderer asks.
#pragma once
#include <cstdint>
#include <string>

#include "engine/backend/image_decoder.h"
#include "engine/core/create.h"
#include "engine/core/ref.h"
#include "engine/math/geometry.h"

namespace engine {

class Texture : public Ref {
 public:
  // Larger pictures are refused rather than risking an enormous allocation.
  static constexpr int kMaxSide = 16384;

  // Decodes a PNG (through the platform's image decoder); null with a log line on failure.
  static Texture* createFromFile(const std::string& fullPath);
  // Takes pixels already decoded from the file (by the picture loader's
  // worker), so that letting them go and decoding again works as for
  // createFromFile; null with a log line when they are not a picture it can hold.
  static Texture* createFromDecoded(const std::string& fullPath, DecodedPixels pixels, bool opaque);
  // Copies RGBA8 pixels (row-major, top row first); null with a log line on failure.
  static Texture* createFromPixels(const uint8_t* rgba, int width, int height);
  ~Texture() override;

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  // One texture pixel is one design unit.
  Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
  const std::string& getPath() const { return path_; }
  // RGBA8 pixels, top row first; null once let go (see releasePixels).
  const uint8_t* getPixels() const { return pixels_.data(); }
  // The pixels for an upload: a picture from a file that let them go decodes
  // them again (null with a log line when it no longer can).
  const uint8_t* loadPixels();
  // Called by a renderer that now holds its own copy: a picture from a file
  // lets its pixels go; pixels made in memory are kept, as nothing could
  // make them again.
  void releasePixels();
  // For a renderer that keeps the pixels as its own copy: a picture from a
  // file hands them over (and, like releasePixels, decodes again if another
  // renderer asks); pixels made in memory stay, and nothing is handed over.
  DecodedPixels takePixels();
  // Holds its pixels or a renderer's copy of them: what it costs in memory.
  bool isResident() const { return !pixels_.empty() || backendHandle_ != nullptr; }
  // A picture from a file that nothing will draw for a while lets its pixels
  // and every renderer's copy go; it decodes again when next drawn (or is
  // refilled ahead of that). Pixels made in memory stay.
  void letGo();
  // Pixels decoded again from the file ahead of a draw (by the picture
  // loader's worker); false with a log line when they are not this picture's size.
  bool refill(DecodedPixels pixels);
  size_t getByteSize() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4; }
  // No pixel is even partly transparent: drawn at full opacity it may be
  // copied without blending.
  bool isOpaque() const { return opaque_; }
  // Unique to this texture for the whole run, unlike its address, which a
  // later texture may take: what a renderer comparing frames goes by.
  uint64_t getSerial() const { return serial_; }

  // The handle a renderer keeps for this texture (for SDL: its upload).
  // Only the renderer that stored it (owner) gets it back, so a second
  // renderer uploads its own; storing a new handle destroys the old one.
  void* getBackendHandle(const void* owner) const {
    return owner == backendOwner_ ? backendHandle_ : nullptr;
  }
  void setBackendHandle(const void* owner, void* handle, void (*destroy)(void*));
  void releaseBackendHandle();

 private:
  ENGINE_CREATABLE;
  Texture() = default;
  // Decodes path_; a second decode must find the same size.
  bool decode();
  // Keeps the pixels if they are a picture a texture can hold (and, after
  // the first decode, of the same size).
  bool take(DecodedPixels pixels);
  static uint64_t nextSerial();

  int width_ = 0;
  int height_ = 0;
  DecodedPixels pixels_;
  bool opaque_ = false;
  std::string path_;
  uint64_t serial_ = nextSerial();
  const void* backendOwner_ = nullptr;
  void* backendHandle_ = nullptr;
  void (*destroyHandle_)(void*) = nullptr;
};

}  // namespace engine
