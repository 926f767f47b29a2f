/*
 * Builds JSON text by appending to one string as the calls come in, so no tree is held in memory.
 * Each value starts in beforeValue(), which adds the comma and line break its place needs, and
 * ends in afterValue(), which adds the last newline once no bracket is open. The stack hasItems_
 * has one flag per open bracket, and its depth sets the indentation. The caller pairs each begin
 * with its end and gives one value after each key.
 */
#include "host/json_writer.h"

#include <cmath>
#include <limits>

#include "engine/core/decimal.h"

namespace host {
namespace {

// Length of the well-formed UTF-8 sequence at the start of text, or 0.
size_t utf8SequenceLength(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  auto continuation = [&](size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  // Reads the first byte without a size check, so text must not be empty; appendEscaped() calls
  // this only while i < text.size().
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only start an overlong form of an ASCII
  // character.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

void JsonWriter::newline() {
  out_ += '\n';
  out_.append(hasItems_.size() * 2, ' ');
}

// After a key the comma and line break are already written, so the value stays on the key's line
// and only the flag is cleared. Inside a bracket, a comma goes before each item but the first.
void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (hasItems_.empty()) return;
  if (hasItems_.back()) out_ += ',';
  hasItems_.back() = true;
  newline();
}

void JsonWriter::open(char bracket) {
  beforeValue();
  out_ += bracket;
  hasItems_.push_back(false);
}

// The flag is popped before newline(), so the closing bracket lines up with its parent's items; an
// empty bracket stays on one line as {} or []. A bracket must be open here.
void JsonWriter::close(char bracket) {
  bool hadItems = hasItems_.back();
  hasItems_.pop_back();
  if (hadItems) newline();
  out_ += bracket;
  afterValue();
}

void JsonWriter::afterValue() {
  if (hasItems_.empty()) out_ += '\n';
}

void JsonWriter::beginObject() { open('{'); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray() { open('['); }
void JsonWriter::endArray() { close(']'); }

void JsonWriter::key(std::string_view name) {
  beforeValue();
  appendEscaped(name);
  out_ += ": ";
  afterKey_ = true;
}

void JsonWriter::string(std::string_view text) {
  beforeValue();
  appendEscaped(text);
  afterValue();
}

void JsonWriter::number(double value) {
  if (!std::isfinite(value)) {
    null();
    return;
  }
  beforeValue();
  if (value == 0) value = 0;  // no "-0"
  // Node geometry is single precision: a value a float holds exactly prints
  // as that float's shortest form (0.1f as 0.1, not 0.10000000149011612).
  bool fitsFloat = std::fabs(value) <= std::numeric_limits<float>::max();
  // The range is tested first because converting a double beyond float's range is undefined.
  float single = fitsFloat ? static_cast<float>(value) : 0.0f;
  out_ += fitsFloat && static_cast<double>(single) == value ? engine::shortestDecimal(single)
                                                            : engine::shortestDecimal(value);
  afterValue();
}

void JsonWriter::integer(int64_t value) {
  beforeValue();
  out_ += std::to_string(value);
  afterValue();
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  out_ += value ? "true" : "false";
  afterValue();
}

void JsonWriter::null() {
  beforeValue();
  out_ += "null";
  afterValue();
}

void JsonWriter::appendEscaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out_ += '"';
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out_ += "\\\"";
        ++i;
        continue;
      case '\\':
        out_ += "\\\\";
        ++i;
        continue;
      case '\n':
        out_ += "\\n";
        ++i;
        continue;
      case '\r':
        out_ += "\\r";
        ++i;
        continue;
      case '\t':
        out_ += "\\t";
        ++i;
        continue;
      default:
        break;
    }
    if (c < 0x20 || c == 0x7F) {
      out_ += "\\u00";
      out_ += kHex[c >> 4];
      out_ += kHex[c & 0xF];
      ++i;
      continue;
    }
    size_t length = utf8SequenceLength(text.substr(i));
    if (length == 0) {
      out_ += "\\ufffd";
      ++i;
      continue;
    }
    out_.append(text.substr(i, length));
    i += length;
  }
  out_ += '"';
}

}  // namespace host
