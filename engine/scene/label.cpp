/*
 * Breaks text into lines and renders them into one texture the size of the text, which is then
 * placed inside the label's box. Changes to text, font size, box or thickening run relayout, which
 * rebuilds the lines and sizes; alignment and colour only mark the picture stale. The picture is
 * made when getRenderedTexture next finds it stale, so several changes in a row cost one
 * rendering. The fitting queries at the end measure at other sizes and leave the layout alone.
 */
#include "engine/scene/label.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/backend/renderer.h"
#include "engine/core/create.h"
#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/font_cache.h"
#include "engine/render/text_thickening.h"

namespace engine {

namespace {

// Shared by all labels and not atomic, so measuring and rendering must stay on one thread.
uint64_t rasterisations = 0;
uint64_t measured = 0;

constexpr const char* kEllipsis = "\xE2\x80\xA6";

// A line's width, with its strokes grown by `thickening` pixels each side.
MeasureText measureWith(FontFace& font, int thickening) {
  // Holds the font by reference, so the returned function must not outlive it.
  return [&font, thickening](const std::string& line) {
    measured += line.size();
    const int width = font.measure(line);
    // 100 pixels with a thickening of 2 give 104; a line with no width stays 0, as it has no
    // strokes to grow.
    return width > 0 ? width + 2 * thickening : 0;
  };
}

// The first line of text: up to its '\n' (and a '\r' before it).
std::string_view firstLine(std::string_view text) {
  // Without a '\n' the whole text is the line, and a '\r' at its end is dropped as well.
  text = text.substr(0, text.find('\n'));
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

// Fonts open at whole point sizes.
FontFace* fontFor(const std::string& fontPath, float fontSize) {
  if (fontPath.empty()) return nullptr;
  // 12.4 opens size 12, 12.5 opens 13, and 0.3 is raised to 1.
  return FontCache::shared().font(fontPath, std::max(1, static_cast<int>(std::lround(fontSize))));
}

float alignedStart(TextHAlignment alignment, float room, float width) {
  switch (alignment) {
    case TextHAlignment::Left:
      return 0;
    case TextHAlignment::Center:
      // Rounded down to start on a whole pixel: room 101 and width 50 give 25. Text wider than its
      // room starts at a negative offset.
      return std::floor((room - width) / 2);
    case TextHAlignment::Right:
      return room - width;
  }
  return 0;
}

// Coverage of one rendered line added into the label's alpha channel.
void addCoverage(const LineCoverage& glyphs, int left, int top, uint8_t opacity, std::vector<uint8_t>& rgba,
                 int width, int height) {
  for (int y = 0; y < glyphs.height; ++y) {
    int row = top + y;
    // Rows and columns outside the picture are dropped, as writing them would run past the buffer
    // or into a neighbouring row.
    if (row < 0 || row >= height) continue;
    const uint8_t* source = glyphs.alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(glyphs.width);
    for (int x = 0; x < glyphs.width; ++x) {
      int column = left + x;
      if (column < 0 || column >= width || source[x] == 0) continue;
      // Scales coverage by the colour's opacity, rounding to nearest: 200 at opacity 128 gives
      // 100.
      unsigned covered = (static_cast<unsigned>(source[x]) * opacity + 127) / 255;
      uint8_t& target =
          rgba[(static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)) * 4 + 3];
      // Where lines overlap, coverage combines without passing 255: 100 over 100 gives 161, while
      // a plain sum could wrap around.
      target = static_cast<uint8_t>(covered + target - (covered * target + 127) / 255);
    }
  }
}

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& box, TextHAlignment h, TextVAlignment v) {
  return engine::create<Label>(&Label::initWithTTF, text, fontFile, fontSize, box, h, v);
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& box,
                        TextHAlignment h, TextVAlignment v) {
  if (!Node::init()) return false;
  fontFile_ = fontFile;
  fontPath_ = FileUtils::shared().fullPathForFilename(fontFile);
  // Not a failure: the label is still created, takes the size of its box and draws nothing.
  if (fontPath_.empty()) logf("Label: cannot find font %s", fontFile.c_str());
  text_ = sanitizeUtf8(text);
  fontSize_ = fontSize;
  box_ = box;
  hAlign_ = h;
  vAlign_ = v;
  relayout();
  return true;
}

Label::~Label() = default;

void Label::setString(const std::string& text) {
  // Compared after cleaning, because text_ holds cleaned text; the raw string could differ on
  // every call and force a needless layout.
  std::string clean = sanitizeUtf8(text);
  if (clean == text_) return;
  text_ = std::move(clean);
  relayout();
}

void Label::setFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  relayout();
}

void Label::setDimensions(float width, float height) {
  if (box_ == Size(width, height)) return;
  box_ = Size(width, height);
  relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  if (h == hAlign_ && v == vAlign_) return;
  hAlign_ = h;
  vAlign_ = v;
  // Alignment moves lines within the same bounds, so the line breaks and sizes still hold.
  stale_ = true;
}

void Label::setTextColor(const Color4B& color) {
  if (color == color_) return;
  color_ = color;
  // The colour is baked into the pixels, so a new one needs a new picture.
  stale_ = true;
}

void Label::setThickening(float fraction) {
  if (fraction == thickening_) return;
  thickening_ = fraction;
  relayout();
}

// Whole pixels each side: a fraction of 0.05 at size 24 is 1.2, so 1. Small sizes may round to
// none, and negative fractions count as none.
int Label::thickeningAt(float fontSize) const {
  return std::max(0, static_cast<int>(std::lround(thickening_ * fontSize)));
}

void Label::relayout() {
  lines_.clear();
  textSize_ = Size();
  if (FontFace* font = fontFor(fontPath_, fontSize_)) {
    // A box width of 0 means no wrapping.
    int wrapWidth = box_.width > 0 ? static_cast<int>(std::floor(box_.width)) : 0;
    // Nothing beyond the largest picture could be drawn, so no more is laid out.
    TextBounds bounds{Texture::kMaxSide,
                      static_cast<size_t>(Texture::kMaxSide / std::max(1, font->lineSkip())) + 2};
    const int thickening = thickeningAt(fontSize_);
    // The measure includes the thickening, so lines break by the width they will really be drawn
    // at.
    breakLines(text_, wrapWidth, measureWith(*font, thickening), lines_, bounds);
    lineSkip_ = font->lineSkip();
    int widest = 0;
    for (const TextLine& line : lines_) widest = std::max(widest, line.width);
    if (!lines_.empty()) {
      // One full line plus a skip for each further one: font height 20, thickening 1, skip 24 and
      // 3 lines give 20 + 2 + 48 = 70.
      int height = font->height() + 2 * thickening + lineSkip_ * static_cast<int>(lines_.size() - 1);
      textSize_ = Size(static_cast<float>(widest), static_cast<float>(height));
    }
  }
  // A box side of 0 takes the text's size: box 200x0 around text of 150x70 gives 200x70.
  Node::setContentSize(
      Size(box_.width > 0 ? box_.width : textSize_.width, box_.height > 0 ? box_.height : textSize_.height));
  stale_ = true;
}

void Label::rasterise() {
  // Cleared first, so every early return leaves no picture and draw skips the label.
  rendered_ = nullptr;
  FontFace* font = fontFor(fontPath_, fontSize_);
  const int width = static_cast<int>(textSize_.width);
  const int height = static_cast<int>(textSize_.height);
  if (!font || width <= 0 || height <= 0) return;
  if (width > Texture::kMaxSide || height > Texture::kMaxSide) {
    logf("Label: text of %dx%d is too large to draw", width, height);
    return;
  }
  // One colour throughout: lines only add coverage to the alpha channel.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = color_.r;
    rgba[i + 1] = color_.g;
    rgba[i + 2] = color_.b;
  }
  int top = 0;
  LineCoverage glyphs;
  // Must equal the thickening relayout measured with: line widths and the picture's size already
  // include it, and grown strokes would otherwise be clipped.
  const int thickening = thickeningAt(fontSize_);
  for (const TextLine& line : lines_) {
    if (!line.text.empty() && font->render(line.text, glyphs)) {
      thickenCoverage(glyphs, thickening);
      int left = static_cast<int>(alignedStart(hAlign_, textSize_.width, static_cast<float>(line.width)));
      addCoverage(glyphs, left, top, color_.a, rgba, width, height);
    }
    // Advances for blank lines and failed renders too, so the lines below keep their place.
    top += lineSkip_;
  }
  rendered_ = Texture::createFromPixels(rgba.data(), width, height);
  ++rasterisations;
}

Texture* Label::getRenderedTexture() {
  if (stale_) {
    // Cleared before rendering, so a text that cannot be drawn is not tried again every frame,
    // only after the next change.
    stale_ = false;
    rasterise();
  }
  return rendered_;
}

void Label::draw(Renderer& renderer, const Transform& toWorld, float alpha) {
  Texture* texture = getRenderedTexture();
  if (!texture || alpha <= 0) return;
  const Size& box = getContentSize();
  float left = alignedStart(hAlign_, box.width, textSize_.width);
  // Measured upwards from the box's lower edge: box height 100 and text height 70 give 30 for top,
  // 15 for centre and 0 for bottom.
  float bottom = vAlign_ == TextVAlignment::Top      ? box.height - textSize_.height
                 : vAlign_ == TextVAlignment::Center ? std::floor((box.height - textSize_.height) / 2)
                                                     : 0;
  // A mirroring transform can swap the two corners, so the target rectangle is built from their
  // minima and absolute distances.
  Vec2 a = toWorld.apply(Vec2(left, bottom));
  Vec2 b = toWorld.apply(Vec2(left + textSize_.width, bottom + textSize_.height));
  renderer.drawTexture(*texture, Rect(0, 0, textSize_.width, textSize_.height),
                       Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)),
                       alpha, false);
}

// Tests each line as written, without wrapping; a single one that is too wide decides. Without a
// font nothing is drawn, so any width will do.
bool Label::fitsWidthAt(float fontSize, float width) const {
  FontFace* font = fontFor(fontPath_, fontSize);
  if (!font) return true;
  const int limit = static_cast<int>(std::floor(width));
  const MeasureText measure = measureWith(*font, thickeningAt(fontSize));
  std::string_view rest(text_);
  while (true) {
    size_t newline = rest.find('\n');
    std::string_view paragraph = firstLine(rest);
    if (!paragraph.empty() && measureUpTo(paragraph, limit, measure) > limit) return false;
    if (newline == std::string_view::npos) return true;
    // Skips by the position of the '\n', not by the paragraph's length, which may have lost a
    // '\r'.
    rest.remove_prefix(newline + 1);
  }
}

// Cuts the first line only and appends the ellipsis even when that line would fit whole. If not
// even the ellipsis fits, it is still returned alone.
std::string Label::textCutToWidth(float fontSize, float width) const {
  FontFace* font = fontFor(fontPath_, fontSize);
  if (!font) return text_;
  const int limit = static_cast<int>(std::floor(width));
  const MeasureText measure = measureWith(*font, thickeningAt(fontSize));
  const std::string_view line = firstLine(text_);
  auto cut = [&](size_t characters) {
    // Cuts at a code point boundary, so a multi-byte character is never split.
    return std::string(line.substr(0, advanceCodePoints(line, 0, characters))) + kEllipsis;
  };
  auto fits = [&](size_t characters) { return measureUpTo(cut(characters), limit, measure) <= limit; };
  // The most characters that fit: counts doubling until one does not, then halving between.
  size_t good = 0, bad = 0;
  for (size_t count = 1;; count *= 2) {
    // The length test ends the doubling for a line that fits whole.
    if (advanceCodePoints(line, 0, count - 1) >= line.size() || !fits(count)) {
      bad = count;
      break;
    }
    good = count;
  }
  // `good` fits (or is 0) and `bad` is too many. If 11 characters fit, doubling stops at 8 and 16;
  // halving then tries 12, 10 and 11, and settles on 11.
  while (bad - good > 1) {
    size_t middle = good + (bad - good) / 2;
    (fits(middle) ? good : bad) = middle;
  }
  return cut(good);
}

uint64_t Label::renderCount() { return rasterisations; }

// Bytes, not characters, summed over all labels and never reset, so callers compare two readings.
uint64_t Label::measuredBytes() { return measured; }

}  // namespace engine
