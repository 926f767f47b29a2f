// The program's text rasteriser: SDL_ttf, started with the first font opened
// and ended with the rasteriser.
#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/backend/text_rasteriser.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Turns lines of UTF-8 text into 8-bit coverage masks through SDL_ttf. The rasteriser starts the
// library on the first open and hands out faces that each own one font; a face measures a line or
// renders it into the caller's buffer. Every face must be destroyed before the rasteriser, whose
// destructor may shut SDL_ttf down while closing a font still needs it.
class SdlFontFace : public FontFace {
 public:
  explicit SdlFontFace(TTF_Font* font) : font_(font) {}
  ~SdlFontFace() override { TTF_CloseFont(font_); }

  int height() const override { return TTF_FontHeight(font_); }
  int lineSkip() const override { return TTF_FontLineSkip(font_); }

  // A line SDL_ttf cannot size measures 0, with nothing logged.
  int measure(const std::string& line) override {
    int width = 0;
    return TTF_SizeUTF8(font_, line.c_str(), &width, nullptr) == 0 ? width : 0;
  }

  // On failure returns false with `coverage` untouched.
  bool render(const std::string& line, LineCoverage& coverage) override {
    // Drawn in white because only the alpha is kept; the blended mode gives 32-bit pixels, which
    // the Uint32 reads below rely on.
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font_, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) {
      logf("Label: cannot render \"%s\": %s", line.c_str(), TTF_GetError());
      return false;
    }
    coverage.width = glyphs->w;
    coverage.height = glyphs->h;
    coverage.alpha.resize(static_cast<size_t>(glyphs->w) * static_cast<size_t>(glyphs->h));
    SDL_LockSurface(glyphs);
    for (int y = 0; y < glyphs->h; ++y) {
      // Rows are stepped by pitch, in bytes, as a surface row may be padded; the output is packed,
      // so in a 10-wide line pixel (4, 2) lands at index 24.
      const auto* row =
          reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(glyphs->pixels) +
                                          static_cast<size_t>(y) * static_cast<size_t>(glyphs->pitch));
      uint8_t* out = coverage.alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(glyphs->w);
      for (int x = 0; x < glyphs->w; ++x) {
        Uint8 r, g, b, a;
        SDL_GetRGBA(row[x], glyphs->format, &r, &g, &b, &a);
        out[x] = a;
      }
    }
    SDL_UnlockSurface(glyphs);
    SDL_FreeSurface(glyphs);
    return true;
  }

 private:
  TTF_Font* font_;
};

class SdlTextRasteriser : public TextRasteriser {
 public:
  ~SdlTextRasteriser() override {
    // Balances the single successful TTF_Init; without one there is nothing to end.
    if (started_) TTF_Quit();
  }

  std::unique_ptr<FontFace> open(const std::string& fullPath, int pointSize) override {
    if (!started_) {
      if (TTF_Init() != 0) {
        logf("FontCache: cannot start SDL_ttf: %s", TTF_GetError());
        return nullptr;
      }
      // Set only after success, so a failed start is tried again at the next open.
      started_ = true;
    }
    TTF_Font* font = TTF_OpenFont(fullPath.c_str(), pointSize);
    if (!font) {
      logf("FontCache: cannot open %s at %d pt: %s", fullPath.c_str(), pointSize, TTF_GetError());
      return nullptr;
    }
    return std::make_unique<SdlFontFace>(font);
  }

 private:
  bool started_ = false;
};

}  // namespace

std::unique_ptr<TextRasteriser> makePlatformTextRasteriser() { return std::make_unique<SdlTextRasteriser>(); }

}  // namespace engine
