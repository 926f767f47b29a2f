// Text handling for labels: making any byte string safe UTF-8, and breaking
// text into lines that fit a width. Measuring is left to the caller (the font).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The text with every invalid UTF-8 sequence and every NUL replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view text);

struct TextLine {
  std::string text;
  int width = 0;
};

// Width of a line of text in pixels.
using MeasureText = std::function<int(const std::string& line)>;

// How far a layout goes: lines past `lines` are not laid out, and a line
// (or a candidate for one) is measured only until it is known to be wider
// than `width`. Text is assumed never narrower than a part of it, so
// nothing that could be shown is lost; the cost stays near what is shown,
// however long the text.
struct TextBounds {
  int width = 1 << 30;
  size_t lines = static_cast<size_t>(-1);
};

// The text's width when it is at most `limit`; otherwise some width above
// the limit, found by measuring growing beginnings of the text (so about
// twice the characters that fit are measured, not the whole text).
int measureUpTo(std::string_view text, int limit, const MeasureText& measure);

// The byte position `count` code points of valid UTF-8 text after pos (or its end).
size_t advanceCodePoints(std::string_view text, size_t pos, size_t count);

// Splits valid UTF-8 text at each '\n'; with wrapWidth > 0 each paragraph is
// also wrapped: at spaces (dropped at the break), and anywhere between
// Chinese, Japanese or Korean characters except before closing punctuation;
// a word wider than the line breaks between characters. Empty text gives no
// lines. Each line takes the furthest break that fits, found with a few
// measurements of growing and halving candidates rather than one per break.
void breakLines(const std::string& text, int wrapWidth, const MeasureText& measure,
                std::vector<TextLine>& lines, const TextBounds& bounds = {});

}  // namespace engine
