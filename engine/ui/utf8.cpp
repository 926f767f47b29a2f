#include "engine/ui/utf8.h"

#include <cstdint>

namespace engine::utf8 {
namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the well-formed sequence at pos and its code point, or 0 when the
// bytes there do not form one. The second-byte ranges rule out overlong
// forms, surrogates and code points past U+10FFFF.
size_t decode(const std::string& text, size_t pos, uint32_t& codePoint) {
  const auto byteAt = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byteAt(pos);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (pos + length > text.size()) return 0;
  const unsigned char second = byteAt(pos + 1);
  if (second < low || second > high) return 0;
  codePoint = lead & (0xFF >> (length + 1));
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = byteAt(pos + i);
    if (!isContinuation(next)) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  return length;
}

bool isControl(uint32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

}  // namespace

size_t codePointCount(const std::string& text) {
  size_t count = 0;
  for (char c : text) count += isContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
  return count;
}

std::string sanitize(const std::string& text) {
  std::string clean;
  clean.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    uint32_t codePoint = 0;
    const size_t length = decode(text, pos, codePoint);
    if (length == 0) {
      ++pos;  // a byte that starts nothing valid: drop it and look again at the next
      continue;
    }
    if (!isControl(codePoint)) clean.append(text, pos, length);
    pos += length;
  }
  return clean;
}

std::string truncate(const std::string& text, size_t maxCodePoints) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    if (isContinuation(static_cast<unsigned char>(text[pos]))) continue;
    if (count == maxCodePoints) return text.substr(0, pos);
    ++count;
  }
  return text;
}

size_t lastCodePointStart(const std::string& text) {
  size_t pos = text.size();
  while (pos > 0) {
    --pos;
    if (!isContinuation(static_cast<unsigned char>(text[pos]))) break;
  }
  return pos;
}

}  // namespace engine::utf8
