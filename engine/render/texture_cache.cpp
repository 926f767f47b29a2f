#include "engine/render/texture_cache.h"

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/engine_services.h"

namespace engine {

namespace {
// One key per file, however the search paths spelled it.
std::string keyFor(const std::string& fullPath) {
  if (fullPath.empty()) return {};
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(fullPath, error);
  return error ? fullPath : absolute.lexically_normal().string();
}
}  // namespace

TextureCache& TextureCache::shared() { return EngineServices::current().textures(); }

Texture* TextureCache::addImage(const std::string& file) {
  std::string fullPath = FileUtils::shared().fullPathForFilename(file);
  if (fullPath.empty()) {
    logf("TextureCache: cannot find %s", file.c_str());
    return nullptr;
  }
  std::string key = keyFor(fullPath);
  auto found = textures_.find(key);
  if (found != textures_.end()) return found->second;
  Texture* texture = Texture::createFromFile(key);
  if (!texture) return nullptr;
  ++decodes_;
  textures_.emplace(std::move(key), texture);
  return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& file) const {
  auto found = textures_.find(keyFor(FileUtils::shared().fullPathForFilename(file)));
  return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::removeUnusedTextures() {
  std::erase_if(textures_, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

void TextureCache::removeAllTextures() { textures_.clear(); }

size_t TextureCache::totalBytes() const {
  size_t total = 0;
  for (const auto& [path, texture] : textures_) total += texture->getByteSize();
  return total;
}

}  // namespace engine
