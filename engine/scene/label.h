// TrueType text. The text is laid out with the real font (through the
// platform's text rasteriser) so its measured size is exact without a
// window; it is rendered to a texture once and again only when the text,
// size, box or colour change.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref_ptr.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
 public:
  // fontFile is found through the search paths. With a zero box the label
  // is as big as its text; with a box, the text wraps at the box width and
  // is aligned in the box (a zero box height follows the text). A font that
  // cannot be found or opened is logged once and the label stays empty.
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& box = Size(), TextHAlignment h = TextHAlignment::Left,
                              TextVAlignment v = TextVAlignment::Top);
  bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& box,
                   TextHAlignment h, TextVAlignment v);
  ~Label() override;
  const char* typeName() const override { return "Label"; }

  // The text as shown: invalid UTF-8 is replaced by U+FFFD.
  const std::string& getString() const { return text_; }
  void setString(const std::string& text);
  const std::string& getFontFile() const { return fontFile_; }
  float getFontSize() const { return fontSize_; }
  // Changing the size re-lays the text out at once, so the content size is
  // current right after the call (a shrink-to-fit loop can read it).
  void setFontSize(float size);
  const Size& getDimensions() const { return box_; }
  void setDimensions(float width, float height);
  TextHAlignment getHorizontalAlignment() const { return hAlign_; }
  TextVAlignment getVerticalAlignment() const { return vAlign_; }
  void setAlignment(TextHAlignment h, TextVAlignment v);
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return color_; }
  // Heavier type: every stroke grows on each side by this fraction of the
  // font size (whole pixels, 0 for none), as a heading is thickened in the
  // pictures. The text measures that much wider and taller.
  void setThickening(float fraction);
  float getThickening() const { return thickening_; }
  // The size the text takes at the current font size (the box width bounds
  // it when a box is set); equals the content size when there is no box.
  // A text too large to draw is measured only until that is known, so its
  // size is then some size beyond Texture::kMaxSide.
  const Size& getTextSize() const { return textSize_; }
  // Whether every line of the text, unwrapped, is at most `width` wide at
  // that font size; measures only until a line is known to be wider.
  bool fitsWidthAt(float fontSize, float width) const;
  // The text's first line cut to the characters that fit `width` at that
  // font size, followed by an ellipsis.
  std::string textCutToWidth(float fontSize, float width) const;

  // The rendered text picture (null for an empty text); renders if stale.
  Texture* getRenderedTexture();
  void draw(Renderer& renderer, const Transform& toWorld, float alpha) override;

  // How many times any label rasterised its text (benchmarks check steady frames).
  static uint64_t renderCount();
  // Bytes of text any label measured (tests check that a long text costs
  // about what can be shown of it).
  static uint64_t measuredBytes();

 public:
  // Public for createNode; make one with a create function.
  Label() = default;

 private:
  // Measures and breaks the text into lines; the picture is redrawn later.
  void relayout();
  // Pixels each stroke grows by at that font size.
  int thickeningAt(float fontSize) const;
  void rasterise();
  std::string text_;
  std::string fontFile_;
  std::string fontPath_;
  float fontSize_ = 12;
  Size box_;
  TextHAlignment hAlign_ = TextHAlignment::Left;
  TextVAlignment vAlign_ = TextVAlignment::Top;
  Color4B color_{255, 255, 255, 255};
  float thickening_ = 0;
  Size textSize_;
  std::vector<TextLine> lines_;
  int lineSkip_ = 0;
  RefPtr<Texture> rendered_;
  bool stale_ = true;
};

}  // namespace engine
