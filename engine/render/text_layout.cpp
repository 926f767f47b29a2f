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

std::vector<Glyph> glyphsOf(std::string_view paragraph) {
  std::vector<Glyph> glyphs;
  for (size_t pos = 0; pos < paragraph.size();) {
    size_t offset = pos;
    char32_t codePoint = U'\uFFFD';
    decode(paragraph, pos, codePoint);
    glyphs.push_back({offset, codePoint});
  }
  return glyphs;
}

// The text of glyphs [from, to), without the spaces a break drops.
std::string sliceOf(std::string_view paragraph, const std::vector<Glyph>& glyphs, size_t from, size_t to) {
  auto offsetOf = [&](size_t i) { return i < glyphs.size() ? glyphs[i].offset : paragraph.size(); };
  return withoutTrailingSpaces(paragraph.substr(offsetOf(from), offsetOf(to) - offsetOf(from)));
}

size_t skipSpaces(const std::vector<Glyph>& glyphs, size_t i) {
  while (i < glyphs.size() && glyphs[i].codePoint == U' ') ++i;
  return i;
}

bool isHiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }
bool isKatakana(char32_t c) { return (c >= 0x30A0 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F); }
bool isKana(char32_t c) { return isHiragana(c) || isKatakana(c); }
bool isKanji(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c == U'々';
}

bool hasWide(const std::vector<Glyph>& glyphs) {
  for (const Glyph& glyph : glyphs)
    if (isWide(glyph.codePoint)) return true;
  return false;
}

// Closing punctuation ends a phrase; a small kana or a prolonged-sound mark
// (which may not start a line either) sits inside a word.
bool endsPhrase(char32_t c) { return isClosing(c) && !isKana(c) && c != U'々'; }

bool isLatin(char32_t c) { return c < 0x2000 && c != U' '; }

// How much a break before glyph i hurts the reading. Japanese has no spaces,
// so a word's end is guessed from the script changing: a phrase ends after
// its particles and endings (hiragana) where the next word (kanji, katakana,
// Latin) starts. Breaking inside one word is the last resort.
int breakPenalty(const std::vector<Glyph>& glyphs, size_t i) {
  const char32_t before = glyphs[i - 1].codePoint;
  const char32_t after = glyphs[i].codePoint;
  if (before == U' ' || endsPhrase(before) || isOpening(after)) return 0;
  if (isHiragana(before) && !isHiragana(after)) return 0;
  if ((isKanji(before) && isKatakana(after)) || (isKatakana(before) && isKanji(after))) return 20;
  if (isLatin(before) != isLatin(after)) return 20;
  if ((isKanji(before) || isKatakana(before)) && isHiragana(after)) return 30;
  return 100;
}

// A last line of this many characters or fewer ("です。") reads as left
// over: it costs more than a break where the script changes and about what
// a line left nearly empty does, so the lines above give it company
// whenever that balances them better, within the same box. Breaking inside
// a word to avoid it costs more still.
constexpr size_t kShortestLastLine = 3;
constexpr double kShortLastLineCost = 60;

size_t solidCount(const std::vector<Glyph>& glyphs, size_t from, size_t to) {
  size_t count = 0;
  for (size_t i = from; i < to; ++i)
    if (glyphs[i].codePoint != U' ') ++count;
  return count;
}

// Lines of Chinese, Japanese or Korean text chosen together rather than one
// at a time: each line's unused width, each break's penalty and a short last
// line all count, and the cheapest whole set wins. So
// "ゲーム結果の取得に失敗しました。" breaks after "に", not before "た。".
// False when no set of lines fits (a word wider than the line).
bool wrapBalanced(std::string_view paragraph, const std::vector<Glyph>& glyphs, int wrapWidth,
                  const MeasureText& measure, std::vector<TextLine>& lines) {
  const size_t count = glyphs.size();
  constexpr double kUnreachable = 1e18;
  constexpr double kPerLine = 10;
  std::vector<double> best(count + 1, kUnreachable);  // cheapest lines up to a start
  std::vector<size_t> from(count + 1, 0);
  std::vector<int> widthTo(count + 1, 0);
  best[0] = 0;
  for (size_t start = 0; start < count; start = skipSpaces(glyphs, start + 1)) {
    if (best[start] >= kUnreachable) continue;
    for (size_t end = start + 1; end <= count; ++end) {
      if (end < count && !canBreakBefore(glyphs, end)) continue;
      const std::string text = sliceOf(paragraph, glyphs, start, end);
      if (text.empty()) continue;
      const int width = measure(text);
      if (width > wrapWidth) break;
      const size_t next = skipSpaces(glyphs, end);
      double cost = best[start] + kPerLine;
      const double slack = static_cast<double>(wrapWidth - width) / wrapWidth;
      if (next < count) {
        cost += slack * slack * 100 + breakPenalty(glyphs, end);
      } else if (start > 0 && solidCount(glyphs, start, end) <= kShortestLastLine) {
        cost += kShortLastLineCost;
      }
      if (cost < best[next]) {
        best[next] = cost;
        from[next] = start;
        widthTo[next] = width;
      }
    }
  }
  if (best[count] >= kUnreachable) return false;
  std::vector<size_t> starts;
  for (size_t end = count; end > 0; end = from[end]) starts.push_back(end);
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
    const size_t end = *it;
    const size_t start = from[end];
    lines.push_back({sliceOf(paragraph, glyphs, start, end), widthTo[end]});
  }
  return true;
}

// Beyond this many characters a paragraph is wrapped greedily: choosing
// lines together measures many candidate lines per character.
constexpr size_t kMostBalancedGlyphs = 200;

// A short paragraph of Chinese, Japanese or Korean text laid out whole, or
// balanced over lines; false leaves it to the greedy wrapper (Latin text, a
// long paragraph, or a word wider than the line).
bool wrapShortWideParagraph(std::string_view paragraph, int wrapWidth, const MeasureText& measure,
                            std::vector<TextLine>& lines, size_t maxLines) {
  if (paragraph.size() > kMostBalancedGlyphs * 4) return false;
  const std::vector<Glyph> glyphs = glyphsOf(paragraph);
  if (glyphs.size() > kMostBalancedGlyphs || !hasWide(glyphs)) return false;
  const std::string whole = sliceOf(paragraph, glyphs, 0, glyphs.size());
  const int width = measure(whole);
  if (width <= wrapWidth) {
    lines.push_back({whole, width});
    return true;
  }
  std::vector<TextLine> balanced;
  if (!wrapBalanced(paragraph, glyphs, wrapWidth, measure, balanced)) return false;
  for (TextLine& line : balanced) {
    if (lines.size() >= maxLines) break;
    lines.push_back(std::move(line));
  }
  return true;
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
        size_t fitting = furthestFitting(
            first, breaks_.size(), [&](size_t b) { return breaks_[b]; }, start, line);
        if (fitting != kNone) end = breaks_[fitting];
      }
      if (end == start) {
        // Even the first word is too wide: as many characters as fit, at least one.
        end = start + 1;
        line.text = slice(start, end);
        line.width = measure_(line.text);
        if (start + 2 <= count) {
          TextLine longer;
          size_t fitting = furthestFitting(
              start + 2, count + 1, [](size_t i) { return i; }, start, longer);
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

void breakLines(const std::string& text, int wrapWidth, const MeasureText& measure,
                std::vector<TextLine>& lines, const TextBounds& bounds) {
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
      const int width = std::min(wrapWidth, bounds.width);
      if (!wrapShortWideParagraph(paragraph, width, measure, lines, bounds.lines))
        ParagraphWrapper(paragraph, width, measure).wrap(lines, bounds.lines);
    }
    if (newline == std::string_view::npos) break;
    rest.remove_prefix(newline + 1);
  }
}

}  // namespace engine
