#include "engine/render/preload.h"

#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {
std::vector<std::string> pictureFilesOf(const std::vector<std::string>& files) {
  std::vector<std::string> pictures;
  for (const std::string& file : files) {
    std::string picture =
        file.ends_with(".plist") ? SpriteFrameCache::shared().textureFileOfSheet(file) : file;
    if (!picture.empty()) pictures.push_back(std::move(picture));  // else the sheet cache has said why
  }
  return pictures;
}
}  // namespace

void preloadPictures(const std::vector<std::string>& files, const std::function<void(Texture*)>& loaded) {
  const std::vector<std::string> pictures = pictureFilesOf(files);
  // The worker takes the latest request first: asked from the last, the
  // first is decoded first.
  for (auto picture = pictures.rbegin(); picture != pictures.rend(); ++picture)
    TextureCache::shared().addImageAsync(*picture, loaded);
  // What is shown now holds its pictures, and these are what the screens in
  // reach need: the rest need not stay decoded.
  TextureCache::shared().letGoOfAllBut(pictures, SpriteFrameCache::shared().idleTextureHolds());
}

void letGoOfPicturesOutOfReach(const std::vector<std::string>& files) {
  TextureCache::shared().letGoOfAllBut(pictureFilesOf(files), SpriteFrameCache::shared().idleTextureHolds());
}

}  // namespace engine
