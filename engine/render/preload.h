// Pictures and sheets decoded in the background: each file (a ".plist" sheet
// stands for the texture it names) goes to TextureCache::addImageAsync, to
// be decoded in the order given and before anything asked for earlier;
// `loaded` hears each texture once it is in (null for one that cannot be
// loaded). Sheets are read here, on the calling thread.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Texture;

// Also lets go of the pictures not among the files (see letGoOfPicturesOutOfReach).
void preloadPictures(const std::vector<std::string>& files, const std::function<void(Texture*)>& loaded);
// The pictures and sheets not among the files, that nothing shown holds,
// let go of their pixels (TextureCache::letGoOfAllBut).
void letGoOfPicturesOutOfReach(const std::vector<std::string>& files);

}  // namespace engine
