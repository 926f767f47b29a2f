/*
 * Lays text out with SDL_ttf into a single texture, which draw copies to the renderer. While text,
 * width and size stay the same, set returns early and keeps the texture. A failure to start
 * SDL_ttf or open the font is remembered and ends later attempts, whereas a failed rendering is
 * tried again at the next call.
 */
#include "desktop/window_text.h"

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "game/app/constants.h"

namespace desktop {
namespace {

constexpr SDL_Color kTextColour{246, 235, 217, 255};

}  // namespace

WindowText::~WindowText() {
  drop();
  // The font has to be closed while SDL_ttf is still running, so TTF_Quit comes last.
  if (font_) TTF_CloseFont(font_);
  if (started_) TTF_Quit();
}

void WindowText::drop() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  size_ = {0, 0};
}

bool WindowText::set(SDL_Renderer* renderer, const std::string& text, int width, int pixelSize) {
  if (failed_ || width <= 0) return false;
  if (texture_ && text == text_ && width == width_ && pixelSize == pixelSize_) return true;
  drop();
  if (!started_) {
    started_ = TTF_Init() == 0;
    if (!started_) {
      engine::logf("The window's text cannot be set: %s", TTF_GetError());
      failed_ = true;
      return false;
    }
  }
  if (!font_ || fontSize_ != pixelSize) {
    if (font_) TTF_CloseFont(font_);
    const std::string path = engine::FileUtils::shared().fullPathForFilename(tindrakel::FONT_FILE_NAME);
    font_ = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    fontSize_ = pixelSize;
    if (!font_) {
      engine::logf("The window's text has no font: %s", path.empty() ? "no font file" : TTF_GetError());
      failed_ = true;
      return false;
    }
  }
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended_Wrapped(font_, text.c_str(), kTextColour, static_cast<Uint32>(width));
  if (surface) texture_ = SDL_CreateTextureFromSurface(renderer, surface);
  if (surface) SDL_FreeSurface(surface);
  // The remembered text, width and size change only on success; until then the null texture makes
  // the next call start afresh.
  if (!texture_) return false;
  SDL_QueryTexture(texture_, nullptr, nullptr, &size_.x, &size_.y);
  text_ = text;
  width_ = width;
  pixelSize_ = pixelSize;
  return true;
}

void WindowText::draw(SDL_Renderer* renderer, int x, int y) const {
  if (!texture_) return;
  const SDL_Rect to{x, y, size_.x, size_.y};
  SDL_RenderCopy(renderer, texture_, nullptr, &to);
}

}  // namespace desktop
