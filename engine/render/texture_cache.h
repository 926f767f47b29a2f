// Textures by file: each picture is decoded once while something uses it.
// Pictures can also be decoded ahead on a worker (addImageAsync): they join
// the cache between frames, and are uploaded a few a frame. A picture asked
// for at once (addImage) while its decode is still to come is decoded then,
// or waited for if under way, so what is built never depends on timing.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/ref_ptr.h"
#include "engine/render/picture_loader.h"
#include "engine/render/texture.h"

namespace engine {

class Renderer;

class TextureCache {
 public:
  // Bytes uploaded a frame at most (and at least one texture).
  static constexpr size_t kUploadBytesPerFrame = 8u << 20;

  // Pictures are decoded by `decoder`, which outlives the cache.
  explicit TextureCache(ImageDecoder& decoder) : loader_(decoder) {}
  static TextureCache& shared();

  // Finds the file through the search paths and keys it by its full path;
  // null with a log line if missing. A file that failed to decode is not
  // decoded again (nor logged again): it stays null until the cache is
  // emptied by removeAllTextures.
  Texture* addImage(const std::string& file);
  // Decodes the file on the worker, before files asked for earlier; between
  // frames (update) the texture joins the cache and `loaded` is called with
  // it, or with null when the file cannot be found or decoded. Called at
  // once when it is cached already (or cannot be found).
  void addImageAsync(const std::string& file, std::function<void(Texture*)> loaded);
  // Between frames: takes in finished decodes, calls their callers back, and
  // uploads through the renderer (if any) up to the frame's budget.
  void update(Renderer* renderer);
  // Decodes or uploads still to come.
  bool isLoading() const { return !pending_.empty() || !toUpload_.empty() || !ready_.empty(); }
  Texture* getTextureForKey(const std::string& file) const;
  // Drops every texture that only the cache still holds (a texture still
  // waiting in the autorelease pool counts as used until the pool drains),
  // and gives the freed memory back to the system.
  void removeUnusedTextures();
  // Keeps the pictures in reach and lets the others go: every texture whose
  // file is not among `inReach` and that nothing holds but the cache and
  // the sheet frames nothing else uses (`idleFrameHolds`: how many such
  // frames hold each texture). One only the cache holds leaves it; one that
  // idle frames still name stays known but lets its pixels and uploads go,
  // and is decoded again when asked for ahead (addImageAsync) or drawn.
  void letGoOfAllBut(const std::vector<std::string>& inReach,
                     const std::unordered_map<const Texture*, size_t>& idleFrameHolds);
  // Also forgets every decode still to come; their callers are not called.
  void removeAllTextures();
  size_t textureCount() const { return textures_.size(); }
  // The decoded size of the textures that hold their pixels (or a
  // renderer's copy of them).
  size_t totalBytes() const;
  // Counts decodes, for tests and benchmarks of caching: all of them, and
  // those the main thread did itself (a picture needed before the worker had it).
  uint64_t decodeCount() const { return decodes_; }
  uint64_t mainThreadDecodeCount() const { return mainThreadDecodes_; }

 private:
  using Loaded = std::function<void(Texture*)>;
  // The texture of a finished decode (null with a log line when it failed):
  // `known`, refilled, when the cache had let its pixels go.
  Texture* textureOf(PictureLoader::Decoded& decoded, Texture* known = nullptr);
  // The key of a file found through the search paths; empty when missing.
  static std::string keyOfFile(const std::string& file);

  std::unordered_map<std::string, RefPtr<Texture>> textures_;
  // Files whose decode failed, by key.
  std::unordered_set<std::string> failed_;
  // Decodes asked for and not yet taken in, with whom to tell.
  std::unordered_map<std::string, std::vector<Loaded>> pending_;
  // Callers to tell in the next update: their picture was needed at once.
  std::vector<std::pair<RefPtr<Texture>, Loaded>> ready_;
  std::deque<RefPtr<Texture>> toUpload_;
  PictureLoader loader_;
  uint64_t decodes_ = 0;
  uint64_t mainThreadDecodes_ = 0;
};

}  // namespace engine
