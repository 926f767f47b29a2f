#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/text_rasteriser.h"

namespace {

using engine::breakLines;
using engine::MeasureText;
using engine::measureUpTo;
using engine::sanitizeUtf8;
using engine::TextBounds;
using engine::TextLine;

// Every code point 10 pixels wide: the breaking rules alone decide.
int tenPerCharacter(const std::string& text) {
  int width = 0;
  for (unsigned char byte : text)
    if ((byte & 0xC0) != 0x80) width += 10;
  return width;
}

TEST(TextLayoutTest, LinesBreakWhereTheRulesAllow) {
  struct Case {
    const char* text;
    int wrapWidth;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"aa bb cc", 50, {"aa bb", "cc"}},
      {"aa   bb", 30, {"aa", "bb"}},
      {"abcdefgh", 30, {"abc", "def", "gh"}},
      {"go abcdefgh", 40, {"go", "abcd", "efgh"}},
      {"あいう。えお", 30, {"あい", "う。", "えお"}},
      {"「あい」です", 30, {"「あ", "い」", "です"}},
      {"OKボタン", 30, {"OK", "ボタン"}},
      {"line one\nline two", 0, {"line one", "line two"}},
      {"first\n\nthird\n", 100, {"first", "", "third", ""}},
      {"", 50, {}},
      {"wide", 5, {"w", "i", "d", "e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<TextLine> lines;
    breakLines(c.text, c.wrapWidth, tenPerCharacter, lines);
    std::vector<std::string> texts;
    for (const TextLine& line : lines) {
      texts.push_back(line.text);
      EXPECT_EQ(line.width, tenPerCharacter(line.text));
    }
    EXPECT_EQ(texts, c.lines);
  }
}

// A Japanese paragraph whose widest lines would leave three characters or
// fewer on the last one balances its lines within the same box, unless the
// only way is to break inside a word.
TEST(TextLayoutTest, AJapaneseLastLineIsNotLeftWithThreeCharacters) {
  struct Case {
    const char* text;
    int wrapWidth;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"つまり3ミッションです。", 90, {"つまり", "3ミッションです。"}},  // widest first: "です。" alone
      {"かならずおわります。", 70, {"かならずおわ", "ります。"}},
      {"ミッション完了です。", 80, {"ミッション", "完了です。"}},
      // only a break inside the katakana word would help: the short line stays
      {"ミッションカードです。", 80, {"ミッションカード", "です。"}},
      // every line holds three at most: nothing balances better
      {"あいう。えお", 30, {"あい", "う。", "えお"}},
      {"ありがとう。", 100, {"ありがとう。"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<TextLine> lines;
    breakLines(c.text, c.wrapWidth, tenPerCharacter, lines);
    std::vector<std::string> texts;
    for (const TextLine& line : lines) {
      texts.push_back(line.text);
      EXPECT_LE(line.width, c.wrapWidth);
    }
    EXPECT_EQ(texts, c.lines);
  }
}

TEST(TextLayoutTest, InvalidUtf8BecomesReplacementCharacters) {
  const std::string kReplacement = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xE3\x83\x81\xE3\x83\xBC\xE3\x83\xA0", "\xE3\x83\x81\xE3\x83\xBC\xE3\x83\xA0"},
      {"\xFF", kReplacement},
      {"abc\xC3", "abc" + kReplacement},
      {"\xC0\xAF", kReplacement + kReplacement},                                        // overlong "/"
      {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},                     // a lone surrogate
      {"\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},  // past U+10FFFF
      {std::string("a\0b", 3), "a" + kReplacement + "b"},
      {"\xE3\x83", kReplacement + kReplacement},
  };
  for (const auto& [input, clean] : cases) EXPECT_EQ(sanitizeUtf8(input), clean);
}

// The dialogs' own lines, in the game's font at the dialog's size (30 units
// in a 470-unit box): phrases stay whole and no line is left with "た。".
TEST(TextLayoutTest, JapaneseDialogLinesBreakBetweenPhrases) {
  std::unique_ptr<engine::TextRasteriser> rasteriser = engine::makePlatformTextRasteriser();
  std::unique_ptr<engine::FontFace> font = rasteriser->open(TK_TEST_FONT, 30);
  ASSERT_NE(font, nullptr);
  auto measure = [&font](const std::string& text) { return font->measure(text); };
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"ゲーム結果の取得に失敗しました。", {"ゲーム結果の取得に", "失敗しました。"}},
      {"全てのミッションを中止しますか？", {"全てのミッションを", "中止しますか？"}},
      {"当アプリの最新バージョンがリリースされています。",
       {"当アプリの最新バージョンが", "リリースされています。"}},
      {"チーム名が入力されていません。", {"チーム名が入力されていません。"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<TextLine> lines;
    breakLines(c.text, 470, measure, lines);
    std::vector<std::string> texts;
    for (const TextLine& line : lines) {
      texts.push_back(line.text);
      EXPECT_LE(line.width, 470);
    }
    EXPECT_EQ(texts, c.lines);
  }
}

TEST(TextLayoutTest, ALongParagraphCostsAboutWhatIsShownNotItsLengthSquared) {
  const std::string text(1000000, 'a');
  size_t measured = 0;
  const MeasureText counting = [&measured](const std::string& line) {
    measured += line.size();
    return tenPerCharacter(line);
  };
  struct Case {
    TextBounds bounds;
    size_t lines;
    size_t mostMeasured;
  };
  // Ten characters a line; each line once measured as a whole rest, as it
  // was, would be 5e10 bytes.
  const Case cases[] = {
      {TextBounds{}, 100000, 20 * text.size()},
      {TextBounds{1 << 30, 5}, 5, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    measured = 0;
    std::vector<TextLine> lines;
    breakLines(text, 100, counting, lines, c.bounds);
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines.front().text, "aaaaaaaaaa");
    EXPECT_EQ(lines.back().text, "aaaaaaaaaa");
    EXPECT_LE(measured, c.mostMeasured);
  }

  // Unwrapped, a line is measured only until it is known to be too wide.
  measured = 0;
  EXPECT_GT(measureUpTo(text, 5000, counting), 5000);
  EXPECT_LT(measured, 2000u);
  EXPECT_EQ(measureUpTo("short", 5000, counting), 50);
}

}  // namespace
