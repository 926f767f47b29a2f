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

// Splits valid UTF-8 text at each '\n'; with wrapWidth > 0 each paragraph is
// also wrapped: at spaces (dropped at the break), and anywhere between
// Chinese, Japanese or Korean characters except before closing punctuation;
// a word wider than the line breaks between characters. Empty text gives no
// lines.
void breakLines(const std::string& text, int wrapWidth, const MeasureText& measure,
                std::vector<TextLine>& lines);

}  // namespace engine
