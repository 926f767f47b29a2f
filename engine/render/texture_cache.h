// Textures by file: each picture is decoded once while something uses it.
#pragma once
#include <string>
#include <unordered_map>

#include "engine/core/ref_ptr.h"
#include "engine/render/texture.h"

namespace engine {

class TextureCache {
 public:
  static TextureCache& shared();

  // Finds the file through the search paths and keys it by its full path;
  // null with a log line if missing.
  Texture* addImage(const std::string& file);
  Texture* getTextureForKey(const std::string& file) const;
  // Drops every texture that only the cache still holds (a texture still
  // waiting in the autorelease pool counts as used until the pool drains).
  void removeUnusedTextures();
  void removeAllTextures();
  size_t textureCount() const { return textures_.size(); }
  size_t totalBytes() const;
  // Counts decodes, for tests and benchmarks of caching.
  uint64_t decodeCount() const { return decodes_; }

 private:
  std::unordered_map<std::string, RefPtr<Texture>> textures_;
  uint64_t decodes_ = 0;
};

}  // namespace engine
