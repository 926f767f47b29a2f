// Text drawn straight into the window's pixels (outside the game's frame,
// where the engine does not draw): set in the game's font with SDL_ttf,
// kept as one texture until the text, its width or its size changes.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

namespace desktop {

class WindowText {
 public:
  WindowText() = default;
  ~WindowText();
  WindowText(const WindowText&) = delete;
  WindowText& operator=(const WindowText&) = delete;

  // The text wrapped to `width` pixels at `pixelSize`; false with a log
  // line once when the font cannot be had. Its size in pixels after.
  bool set(SDL_Renderer* renderer, const std::string& text, int width, int pixelSize);
  SDL_Point size() const { return size_; }
  void draw(SDL_Renderer* renderer, int x, int y) const;

 private:
  void drop();

  SDL_Texture* texture_ = nullptr;
  SDL_Point size_{0, 0};
  std::string text_;
  int width_ = 0, pixelSize_ = 0;
  TTF_Font* font_ = nullptr;
  int fontSize_ = 0;
  bool started_ = false, failed_ = false;
};

}  // namespace desktop
