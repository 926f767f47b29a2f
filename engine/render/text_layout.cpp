#include "engine/render/text_layout.h"

#include <algorithm>

namespace engine {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Decodes one code point at pos and advances; false (advancing one byte)
// for an invalid, overlong or surrogate sequence.
bool decode(std::string_view text, size_t& pos, char32_t& codePoint) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  int length = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 0;
  if (length == 0 || pos + static_cast<size_t>(length) > text.size()) {
    ++pos;
    return false;
  }
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    unsigned char next = byte(pos + static_cast<size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return false;
    }
    value = (value << 6) | (next & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return false;
  }
  pos += static_cast<size_t>(length);
  codePoint = value;
  return true;
}

bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// Japanese line-breaking courtesy: these never start a line...
bool isClosing(char32_t c) {
  static constexpr std::u32string_view kClosing =
      U"、。，．・：；？！ー〜…‥）」』】〕〉》］｝ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々";
  return kClosing.find(c) != std::u32string_view::npos;
}

// ...and these never end one.
bool isOpening(char32_t c) {
  static constexpr std::u32string_view kOpening = U"（「『【〔〈《［｛";
  return kOpening.find(c) != std::u32string_view::npos;
}

struct Glyph {
  size_t offset;  // byte offset in the paragraph
  char32_t codePoint;
};

bool canBreakBefore(const std::vector<Glyph>& glyphs, size_t i) {
  char32_t before = glyphs[i - 1].codePoint;
  char32_t after = glyphs[i].codePoint;
  if (after == U' ') return false;
  if (before == U' ') return true;
  return (isWide(before) || isWide(after)) && !isClosing(after) && !isOpening(before);
}

std::string withoutTrailingSpaces(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// Measuring starts with this many characters and doubles.
constexpr size_t kFirstMeasured = 64;

// The width of the characters [0, count) of a text whose character i
// starts at byte prefix(i); a slice far wider than the limit is found so by
// a beginning of it.
template <typename Prefix>
int measureSliceUpTo(size_t count, int limit, const MeasureText& measure, const Prefix& prefix) {
  for (size_t shown = kFirstMeasured; shown < count; shown *= 2) {
    int width = measure(prefix(shown));
    if (width > limit) return width;
  }
  return measure(prefix(count));
}

class ParagraphWrapper {
 public:
  ParagraphWrapper(std::string_view paragraph, int wrapWidth, const MeasureText& measure)
      : paragraph_(paragraph), wrapWidth_(wrapWidth), measure_(measure) {
    for (size_t pos = 0; pos < paragraph.size();) {
      size_t offset = pos;
      char32_t codePoint = U'\uFFFD';
      decode(paragraph, pos, codePoint);
      glyphs_.push_back({offset, codePoint});
    }
    for (size_t i = 1; i < glyphs_.size(); ++i)
      if (canBreakBefore(glyphs_, i)) breaks_.push_back(i);
    breaks_.push_back(glyphs_.size());
  }

  void wrap(std::vector<TextLine>& lines, size_t maxLines) {
    const size_t count = glyphs_.size();
    size_t start = 0;
    size_t nextBreak = 0;  // into breaks_: the first break after start
    while (start < count && lines.size() < maxLines) {
      while (breaks_[nextBreak] <= start) ++nextBreak;
      // A break with only spaces before it makes no line.
      size_t solid = start;
      while (solid < count && glyphs_[solid].codePoint == U' ') ++solid;
      size_t first = nextBreak;
      while (first < breaks_.size() && breaks_[first] <= solid) ++first;
      size_t end = start;
      TextLine line;
      // The furthest break that still fits (the end of the paragraph counts as one).
      if (first < breaks_.size()) {
        size_t fitting = furthestFitting(first, breaks_.size(), [&](size_t b) { return breaks_[b]; }, start, line);
        if (fitting != kNone) end = breaks_[fitting];
      }
      if (end == start) {
        // Even the first word is too wide: as many characters as fit, at least one.
        end = start + 1;
        line.text = slice(start, end);
        line.width = measure_(line.text);
        if (start + 2 <= count) {
          TextLine longer;
          size_t fitting = furthestFitting(start + 2, count + 1, [](size_t i) { return i; }, start, longer);
          if (fitting != kNone) {
            end = fitting;
            line = std::move(longer);
          }
        }
      }
      lines.push_back(std::move(line));
      start = end;
      while (start < count && glyphs_[start].codePoint == U' ') ++start;
    }
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  size_t offsetOf(size_t i) const { return i < glyphs_.size() ? glyphs_[i].offset : paragraph_.size(); }
  std::string slice(size_t from, size_t to) const {
    return withoutTrailingSpaces(paragraph_.substr(offsetOf(from), offsetOf(to) - offsetOf(from)));
  }

  // Whether the characters [start, end) fit the line; their line when they do.
  bool fits(size_t start, size_t end, TextLine& line) const {
    int width = measureSliceUpTo(end - start, wrapWidth_, measure_,
                                 [&](size_t shown) { return slice(start, start + shown); });
    if (width > wrapWidth_) return false;
    line = {slice(start, end), width};
    return true;
  }

  // Of the candidates [from, to) (ends of a line starting at start, in
  // increasing order), the last one before the first that does not fit:
  // the first candidate, then ones twice as far, then halving between.
  // kNone when even the first does not fit.
  template <typename EndOf>
  size_t furthestFitting(size_t from, size_t to, const EndOf& endOf, size_t start, TextLine& line) const {
    if (!fits(start, endOf(from), line)) return kNone;
    size_t good = from;
    size_t bad = to;
    for (size_t step = 1; good + step < to; step *= 2) {
      TextLine candidate;
      if (!fits(start, endOf(good + step), candidate)) {
        bad = good + step;
        break;
      }
      good += step;
      line = std::move(candidate);
    }
    while (bad - good > 1) {
      size_t middle = good + (bad - good) / 2;
      TextLine candidate;
      if (fits(start, endOf(middle), candidate)) {
        good = middle;
        line = std::move(candidate);
      } else {
        bad = middle;
      }
    }
    return good;
  }

  std::string_view paragraph_;
  int wrapWidth_;
  const MeasureText& measure_;
  std::vector<Glyph> glyphs_;
  std::vector<size_t> breaks_;  // characters a line may start at, and the paragraph's end
};

}  // namespace

std::string sanitizeUtf8(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    size_t start = pos;
    char32_t codePoint = 0;
    if (decode(text, pos, codePoint) && codePoint != 0) {
      clean.append(text.substr(start, pos - start));
    } else {
      clean.append(kReplacement);
    }
  }
  return clean;
}

size_t advanceCodePoints(std::string_view text, size_t pos, size_t count) {
  while (pos < text.size() && count > 0) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
    --count;
  }
  return pos;
}

int measureUpTo(std::string_view text, int limit, const MeasureText& measure) {
  size_t end = advanceCodePoints(text, 0, kFirstMeasured);
  for (size_t shown = kFirstMeasured; end < text.size(); shown *= 2) {
    int width = measure(std::string(text.substr(0, end)));
    if (width > limit) return width;
    end = advanceCodePoints(text, end, shown);
  }
  return measure(std::string(text));
}

void breakLines(const std::string& text, int wrapWidth, const MeasureText& measure, std::vector<TextLine>& lines,
                const TextBounds& bounds) {
  lines.clear();
  if (text.empty()) return;
  std::string_view rest(text);
  while (lines.size() < bounds.lines) {
    size_t newline = rest.find('\n');
    std::string_view paragraph = rest.substr(0, newline);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    if (wrapWidth <= 0 || paragraph.empty()) {
      std::string whole(paragraph);
      int width = whole.empty() ? 0 : measureUpTo(paragraph, bounds.width, measure);
      lines.push_back({std::move(whole), width});
    } else {
      ParagraphWrapper(paragraph, std::min(wrapWidth, bounds.width), measure).wrap(lines, bounds.lines);
    }
    if (newline == std::string_view::npos) break;
    rest.remove_prefix(newline + 1);
  }
}

}  // namespace engine
