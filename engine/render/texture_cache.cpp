/*
 * Keeps one texture per normalised file path, decoded on the calling thread or by the loader's
 * worker. A picture asked for ahead waits in pending_ until update collects its decode or an
 * addImage that cannot wait claims it; it then ends in textures_ or failed_. Callers overtaken by
 * addImage are parked in ready_ and told by the next update, which also works through the upload
 * queue. The loader reports results under the same key it was given, so a decode's path indexes
 * these maps directly.
 */
#include "engine/render/texture_cache.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/backend/renderer.h"
#include "engine/core/log.h"
#include "engine/platform/asset_faults.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/memory_release.h"

namespace engine {

namespace {
// One key per file, however the search paths spelled it.
std::string keyFor(const std::string& fullPath) {
  // A missing file keeps an empty key, which is never stored, so looking it up finds nothing.
  if (fullPath.empty()) return {};
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(fullPath, error);
  // "/a/b/../c.png" and "/a/./c.png" both become "/a/c.png". Only the text is normalised, so a
  // symbolic link and its target remain two keys.
  return error ? fullPath : absolute.lexically_normal().string();
}

// Freed pictures' scaled copies and rendered text are large blocks, which
// glibc keeps for reuse unless told otherwise: given back where textures
// go, and off the main thread, so no frame pays for it.
void giveMemoryBack() { trimHeapLater(); }
}  // namespace

TextureCache& TextureCache::shared() { return EngineServices::current().textures(); }

// The returned pointer is borrowed: the cache holds the reference, so a caller that keeps the
// texture must hold its own.
Texture* TextureCache::addImage(const std::string& file) {
  std::string fullPath = FileUtils::shared().fullPathForFilename(file);
  if (fullPath.empty()) {
    logf("TextureCache: cannot find %s", file.c_str());
    AssetFaults::shared().reportMissing(file);
    return nullptr;
  }
  std::string key = keyFor(fullPath);
  auto found = textures_.find(key);
  if (found != textures_.end()) {
    // Let go of and asked for again ahead: its decode is taken now, or
    // the first draw decodes it.
    PictureLoader::Decoded decoded;
    // If the claim gives nothing, the entry stays pending and its callers wait for update.
    if (!found->second->isResident() && pending_.contains(key) && loader_.claim(key, decoded)) {
      textureOf(decoded, found->second);
      for (Loaded& loaded : pending_[key]) ready_.emplace_back(found->second, std::move(loaded));
      pending_.erase(key);
    }
    return found->second;
  }
  if (failed_.contains(key)) return nullptr;
  Texture* texture = nullptr;
  PictureLoader::Decoded decoded;
  if (pending_.contains(key) && loader_.claim(key, decoded)) {
    // textureOf counts and reports this decode itself; the other branch must do both here.
    texture = textureOf(decoded);
  } else {
    texture = Texture::createFromFile(key);
    ++decodes_;
    ++mainThreadDecodes_;
    if (!texture) AssetFaults::shared().report(key, "it is not a picture the game can show");
  }
  // Callers are told about a failure too, with null. Dropping the entry also makes update skip a
  // result the loader may still deliver for this key.
  if (auto waiting = pending_.find(key); waiting != pending_.end()) {
    for (Loaded& loaded : waiting->second) ready_.emplace_back(texture, std::move(loaded));
    pending_.erase(waiting);
  }
  if (texture)
    textures_.emplace(std::move(key), texture);
  else
    failed_.insert(std::move(key));
  return texture;
}

// `loaded` may run before this returns, so the caller's state must be ready for it. A texture that
// let its pixels go does not count as cached here and is queued again.
void TextureCache::addImageAsync(const std::string& file, std::function<void(Texture*)> loaded) {
  std::string fullPath = FileUtils::shared().fullPathForFilename(file);
  if (fullPath.empty()) {
    logf("TextureCache: cannot find %s", file.c_str());
    AssetFaults::shared().reportMissing(file);
    if (loaded) loaded(nullptr);
    return;
  }
  std::string key = keyFor(fullPath);
  if (auto found = textures_.find(key); found != textures_.end() && found->second->isResident()) {
    if (loaded) loaded(found->second);
    return;
  }
  if (failed_.contains(key)) {
    if (loaded) loaded(nullptr);
    return;
  }
  loader_.request(key);
  // The entry is made even without a callback: without it addImage would not claim the decode and
  // update would discard it.
  std::vector<Loaded>& waiting = pending_[key];
  if (loaded) waiting.push_back(std::move(loaded));
}

// Moves the pixels out of `decoded` but leaves its path, which update still uses as a key. A
// failed refill returns `known`, so the file does not land in failed_.
Texture* TextureCache::textureOf(PictureLoader::Decoded& decoded, Texture* known) {
  ++decodes_;
  if (decoded.pixels.empty()) {
    logf("Texture: %s", decoded.error.c_str());
    AssetFaults::shared().report(decoded.path, "it is not a picture the game can show");
    return known;  // still drawable: its first draw decodes it
  }
  if (known) {
    // Drawn meanwhile, it decoded itself. A file that changed size is
    // decoded again when drawn.
    if (!known->isResident()) known->refill(std::move(decoded.pixels));
    return known;
  }
  Texture* texture = Texture::createFromDecoded(decoded.path, std::move(decoded.pixels), decoded.opaque);
  if (!texture) AssetFaults::shared().report(decoded.path, "it is not a picture the game can show");
  return texture;
}

void TextureCache::update(Renderer* renderer) {
  std::vector<std::pair<RefPtr<Texture>, Loaded>> ready;
  // Swapped out first, so a callback that calls addImage fills a fresh ready_ for the next update
  // instead of growing the list being walked.
  ready.swap(ready_);
  if (!pending_.empty()) {
    std::vector<PictureLoader::Decoded> done;
    loader_.collect(done);
    for (PictureLoader::Decoded& decoded : done) {
      auto waiting = pending_.find(decoded.path);
      if (waiting == pending_.end()) continue;  // forgotten meanwhile
      auto known = textures_.find(decoded.path);
      Texture* texture = textureOf(decoded, known == textures_.end() ? nullptr : known->second.get());
      if (texture) {
        // For a refilled texture the key is already there and emplace changes nothing.
        textures_.emplace(decoded.path, texture);
        if (renderer) toUpload_.emplace_back(texture);
      } else {
        failed_.insert(decoded.path);
      }
      for (Loaded& loaded : waiting->second) ready.emplace_back(texture, std::move(loaded));
      pending_.erase(waiting);
    }
  }
  // Run after the loops over the maps, so callbacks may add or remove textures. `ready` holds
  // references that keep each texture alive until its callback has run.
  for (auto& [texture, loaded] : ready) loaded(texture);
  if (!renderer) {
    // Entries queued under an earlier renderer would otherwise keep isLoading true.
    toUpload_.clear();
    return;
  }
  size_t uploaded = 0;
  // With a budget of 8 MiB, two 1024x1024 pictures (4 MiB each) go in one frame and a third waits.
  // A 2048x2048 one (16 MiB) goes only as the frame's first, or it would never go.
  while (!toUpload_.empty() &&
         (uploaded == 0 || uploaded + toUpload_.front()->getByteSize() <= kUploadBytesPerFrame)) {
    uploaded += toUpload_.front()->getByteSize();
    renderer->prepare(*toUpload_.front());
    toUpload_.pop_front();
  }
}

// Never decodes, and may return a texture that has let its pixels go.
Texture* TextureCache::getTextureForKey(const std::string& file) const {
  auto found = textures_.find(keyOfFile(file));
  return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::removeUnusedTextures() {
  // A count of 1 is the cache's own reference. Entries in toUpload_ and ready_ hold another, so
  // their textures stay.
  if (std::erase_if(textures_, [](const auto& entry) { return entry.second->getReferenceCount() == 1; }) > 0)
    giveMemoryBack();
}

std::string TextureCache::keyOfFile(const std::string& file) {
  return keyFor(FileUtils::shared().fullPathForFilename(file));
}

void TextureCache::letGoOfAllBut(const std::vector<std::string>& inReach,
                                 const std::unordered_map<const Texture*, size_t>& idleFrameHolds) {
  std::unordered_set<std::string> kept;
  for (const std::string& file : inReach) kept.insert(keyOfFile(file));
  bool freed = false;
  for (auto entry = textures_.begin(); entry != textures_.end();) {
    Texture* texture = entry->second.get();
    auto holds = idleFrameHolds.find(texture);
    const size_t idleHolds = holds == idleFrameHolds.end() ? 0 : holds->second;
    // With 3 idle frames a count of 4 means nobody else holds the texture; a sprite holding it too
    // makes 5, and it stays.
    if (kept.contains(entry->first) || pending_.contains(entry->first) ||
        texture->getReferenceCount() != 1 + idleHolds) {
      ++entry;
      continue;
    }
    freed = freed || texture->isResident();
    // Erasing drops the last reference, so `texture` must not be touched afterwards.
    if (idleHolds == 0) {
      entry = textures_.erase(entry);
      freed = true;
      continue;
    }
    // The object itself stays, so the idle frames' references remain valid.
    texture->letGo();
    ++entry;
  }
  std::erase_if(toUpload_, [](const RefPtr<Texture>& texture) { return !texture->isResident(); });
  if (freed) giveMemoryBack();
}

// Textures held elsewhere live on, but the next addImage of the same file makes a second texture.
// Failed files may be tried again.
void TextureCache::removeAllTextures() {
  loader_.cancelAll();
  pending_.clear();
  ready_.clear();
  toUpload_.clear();
  textures_.clear();
  failed_.clear();
  giveMemoryBack();
}

// Counts a resident texture once, even if it has both pixels and a renderer's copy.
size_t TextureCache::totalBytes() const {
  size_t total = 0;
  for (const auto& [path, texture] : textures_)
    if (texture->isResident()) total += texture->getByteSize();
  return total;
}

}  // namespace engine
