/*
 * Checks the UTF-8 helpers against tables of raw byte strings: one for which characters survive
 * sanitising, one for counting, cutting and finding the last character. Malformed input appears
 * only in the first table; the second takes well-formed text.
 */
#include "engine/ui/utf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

TEST(Utf8Test, SanitizeKeepsPrintableCharactersAndDropsEverythingElse) {
  struct Case {
    const char* what;
    std::string input;
    std::string kept;
  };
  // A broken sequence costs only its own bytes: in "a", E6 97, "b", E6 97 A5 the first two-byte
  // fragment goes, while b and the complete character after it stay.
  const Case cases[] = {
      {"ASCII", "Super Team", "Super Team"},
      {"Japanese and full-width", "チーム＿あ", "チーム＿あ"},
      {"emoji (four bytes)", "a\xF0\x9F\x98\x80z", "a\xF0\x9F\x98\x80z"},
      {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"C0 controls", "a\nb\tc\rd\x01", "abcd"},
      {"DEL",
       "a\x7F"
       "b",
       "ab"},
      {"C1 control (NEL)",
       "a\xC2\x85"
       "b",
       "ab"},
      {"no-break space is printable",
       "a\xC2\xA0"
       "b",
       "a\xC2\xA0"
       "b"},
      {"stray continuation byte",
       "a\x80"
       "b",
       "ab"},
      {"byte never used in UTF-8",
       "a\xFF"
       "b",
       "ab"},
      {"two-byte overlong of '/'",
       "a\xC0\xAF"
       "b",
       "ab"},
      {"three-byte overlong",
       "a\xE0\x80\xAF"
       "b",
       "ab"},
      {"four-byte overlong",
       "a\xF0\x80\x80\xAF"
       "b",
       "ab"},
      {"surrogate",
       "a\xED\xA0\x80"
       "b",
       "ab"},
      {"past U+10FFFF",
       "a\xF4\x90\x80\x80"
       "b",
       "ab"},
      {"sequence cut short, then valid text",
       "a\xE6\x97"
       "b\xE6\x97\xA5",
       "ab\xE6\x97\xA5"},
      {"sequence cut short at the end", "ab\xF0\x9F\x98", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(utf8::sanitize(c.input), c.kept);
  }
}

TEST(Utf8Test, CountingAndCuttingGoByCodePoints) {
  // codePoints and cutAt count code points, but lastStart is a byte offset.
  struct Case {
    std::string text;
    size_t codePoints;
    size_t cutAt;
    std::string cut;
    size_t lastStart;
  };
  // For 日本語, three bytes each, the last character starts at byte 6; for a, a four-byte emoji and b
  // it is 1 + 4 = 5. Empty text gives 0, and a cut beyond the end (5 for "ab") changes nothing.
  const Case cases[] = {
      {"", 0, 3, "", 0},
      {"abc", 3, 2, "ab", 2},
      {"日本語", 3, 2, "日本", 6},
      {"a\xF0\x9F\x98\x80"
       "b",
       3, 2, "a\xF0\x9F\x98\x80", 5},
      {"ab", 2, 5, "ab", 1},
      {"\xC3\xA9", 1, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(utf8::codePointCount(c.text), c.codePoints);
    EXPECT_EQ(utf8::truncate(c.text, c.cutAt), c.cut);
    EXPECT_EQ(utf8::lastCodePointStart(c.text), c.lastStart);
  }
}

}  // namespace
