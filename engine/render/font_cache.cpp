/*
 * Looks fonts up by path and size, opening those not yet in the map, and hands out pointers the
 * cache still owns: clear() ends them.
 */
#include "engine/render/font_cache.h"

#include "engine/platform/engine_services.h"

namespace engine {

FontCache& FontCache::shared() { return EngineServices::current().fonts(); }

FontCache::~FontCache() { clear(); }

FontFace* FontCache::font(const std::string& fullPath, int pointSize) {
  auto key = std::make_pair(fullPath, pointSize);
  auto found = fonts_.find(key);
  // The pointer may be null: a failed open keeps its slot until clear().
  if (found != fonts_.end()) return found->second.get();
  if (!rasteriser_) rasteriser_ = makePlatformTextRasteriser();
  // A failure is remembered too, so it is reported once.
  auto& opened = fonts_[std::move(key)];
  opened = rasteriser_->open(fullPath, pointSize);
  return opened.get();
}

void FontCache::clear() { fonts_.clear(); }

}  // namespace engine
