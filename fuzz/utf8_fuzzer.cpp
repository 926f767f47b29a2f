// Any bytes pasted or typed: sanitising keeps whole printable sequences
// only, and counting and cutting clean text never break a sequence.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ui/utf8.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // With no first byte there is no cut to read, and size - 1 below would wrap around.
  if (size == 0) return 0;
  // The first byte picks the cut; the rest is the text.
  const size_t maxCodePoints = data[0] % 16;
  // Built from a pointer and a length, so zero bytes inside the input stay part of the text.
  const std::string raw(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string clean = engine::utf8::sanitize(raw);
  fuzz::require(clean.size() <= raw.size(), "sanitising only drops bytes");
  // Later checks rely on this: text that sanitize() returns unchanged counts as whole sequences.
  fuzz::require(engine::utf8::sanitize(clean) == clean, "clean text stays as it is");
  const size_t count = engine::utf8::codePointCount(clean);
  fuzz::require(count <= clean.size(), "a code point takes at least one byte");

  const std::string cut = engine::utf8::truncate(clean, maxCodePoints);
  // Also fails when cut is longer than clean, because compare() stops at the end of clean.
  fuzz::require(clean.compare(0, cut.size(), cut) == 0, "cutting keeps the front");
  fuzz::require(engine::utf8::sanitize(cut) == cut, "cutting never breaks a sequence");
  // The smaller of the two: 5 code points with a limit of 3 must leave 3, and 2 with the same
  // limit must leave 2.
  fuzz::require(engine::utf8::codePointCount(cut) == (count < maxCodePoints ? count : maxCodePoints),
                "cutting keeps as many code points as asked, or all");

  const size_t last = engine::utf8::lastCodePointStart(clean);
  // For empty text the first half forces last to be 0.
  fuzz::require(last <= clean.size() && (clean.empty() || last < clean.size()),
                "the last code point is inside");
  fuzz::require(engine::utf8::sanitize(clean.substr(0, last)) == clean.substr(0, last),
                "taking the last code point off leaves whole sequences");
  // Empty text is skipped because count - 1 would wrap around from 0.
  if (!clean.empty())
    fuzz::require(engine::utf8::codePointCount(clean.substr(0, last)) == count - 1,
                  "exactly one code point goes");
  return 0;
}
