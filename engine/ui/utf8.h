// UTF-8 helpers shared by the text box and the game's name handling. Text
// that passes sanitize() is well formed, so the counting and cutting helpers
// only ever meet whole sequences.
#pragma once
#include <cstddef>
#include <string>

namespace engine::utf8 {

// Number of code points in valid UTF-8.
size_t codePointCount(const std::string& text);
// Keeps the well-formed sequences of printable characters and drops the rest:
// stray or truncated bytes, overlong forms, surrogates, code points past
// U+10FFFF, the C0 and C1 control characters and DEL.
std::string sanitize(const std::string& text);
// The first maxCodePoints code points of valid UTF-8.
std::string truncate(const std::string& text, size_t maxCodePoints);
// Where the last code point of valid UTF-8 starts (0 for empty text).
size_t lastCodePointStart(const std::string& text);

}  // namespace engine::utf8
