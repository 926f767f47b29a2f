#include "engine/render/font_cache.h"

#include "engine/core/log.h"
#include "engine/platform/engine_services.h"

namespace engine {

FontCache& FontCache::shared() { return EngineServices::current().fonts(); }

FontCache::~FontCache() {
  clear();
  if (started_) TTF_Quit();
}

TTF_Font* FontCache::font(const std::string& fullPath, int pointSize) {
  auto key = std::make_pair(fullPath, pointSize);
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  if (!started_) {
    if (TTF_Init() != 0) {
      logf("FontCache: cannot start SDL_ttf: %s", TTF_GetError());
      return nullptr;
    }
    started_ = true;
  }
  TTF_Font* font = TTF_OpenFont(fullPath.c_str(), pointSize);
  if (!font) logf("FontCache: cannot open %s at %d pt: %s", fullPath.c_str(), pointSize, TTF_GetError());
  // A failure is remembered too, so it is reported once.
  fonts_.emplace(std::move(key), font);
  return font;
}

void FontCache::clear() {
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  fonts_.clear();
}

}  // namespace engine
