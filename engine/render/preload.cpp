#include "engine/render/preload.h"

#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {

void preloadPictures(const std::vector<std::string>& files, const std::function<void(Texture*)>& loaded) {
  // The worker takes the latest request first: asked from the last, the
  // first is decoded first.
  for (auto each = files.rbegin(); each != files.rend(); ++each) {
    const std::string& file = *each;
    std::string picture =
        file.ends_with(".plist") ? SpriteFrameCache::shared().textureFileOfSheet(file) : file;
    if (picture.empty()) continue;  // the sheet cache has said why
    TextureCache::shared().addImageAsync(picture, loaded);
  }
}

}  // namespace engine
