// A strict little JSON reader for checking the automation's dumps: it
// refuses anything that is not well-formed JSON, so a test that reads a dump
// also proves the writer escaped it properly.
#pragma once
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace e2e {

// Holds one parsed JSON value as a variant and builds it by recursive descent over a text view.
// parse() makes a one-use reader whose cursor moves forward as the read methods consume
// characters. readValue() picks the branch from the first character, and the object and array
// readers call back into it for what they contain. A false result travels up through each caller,
// so parse() returns either a complete value or nothing, without a position or reason.
struct JsonValue {
  using Object = std::map<std::string, JsonValue>;
  using Array = std::vector<JsonValue>;
  // The null type comes first, so a default-constructed JsonValue is null. Arrays and objects sit
  // behind shared_ptr because JsonValue is still incomplete here; a copied value therefore shares
  // its children with the original.
  std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>>
      value;

  bool isNull() const { return std::holds_alternative<std::nullptr_t>(value); }
  bool has(const std::string& key) const { return object().count(key) != 0; }
  // Throws std::out_of_range for a missing key and std::bad_variant_access when the value is not
  // an object. A wrong path into a dump ends in an exception rather than a default value.
  const JsonValue& operator[](const std::string& key) const { return object().at(key); }
  const JsonValue& operator[](size_t index) const { return array().at(index); }
  const Object& object() const { return *std::get<std::shared_ptr<Object>>(value); }
  const Array& array() const { return *std::get<std::shared_ptr<Array>>(value); }
  double number() const { return std::get<double>(value); }
  const std::string& string() const { return std::get<std::string>(value); }
  bool boolean() const { return std::get<bool>(value); }
};

class JsonReader {
 public:
  // Null when text is not one well-formed JSON value (blanks around allowed).
  static std::optional<JsonValue> parse(std::string_view text) {
    JsonReader reader(text);
    JsonValue value;
    if (!reader.readValue(value, 0)) return std::nullopt;
    reader.skipBlanks();
    // Leftover text fails the parse: "1 2" reads 1, skips the blank and stops at offset 2 of 3.
    if (reader.at_ != text.size()) return std::nullopt;
    return value;
  }

 private:
  explicit JsonReader(std::string_view text) : text_(text) {}

  void skipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }
  bool take(char c) {
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // Does not look at what follows the word. In "nullx" the x stays unread, and the caller refuses
  // it when it expects a comma, a closing bracket or the end of the text.
  bool takeWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool readValue(JsonValue& out, int depth) {
    // Limits recursion so that deep nesting fails instead of exhausting the stack. The outermost
    // value has depth 0 and each container adds 1, so a value inside 201 containers is refused.
    if (depth > 200) return false;
    skipBlanks();
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    if (c == '{') return readObject(out, depth);
    if (c == '[') return readArray(out, depth);
    if (c == '"') {
      std::string s;
      if (!readString(s)) return false;
      out.value = std::move(s);
      return true;
    }
    // The comma operator stores the value first and then returns true, also for the words false
    // and null.
    if (takeWord("true")) return out.value = true, true;
    if (takeWord("false")) return out.value = false, true;
    if (takeWord("null")) return out.value = nullptr, true;
    return readNumber(out);
  }

  bool readObject(JsonValue& out, int depth) {
    auto object = std::make_shared<JsonValue::Object>();
    // readValue() only peeked at the brace, so it is stepped over here.
    ++at_;
    if (!take('}')) {
      // After a comma another member must follow: in {"a":1,} the next readString() meets the
      // brace instead of a quote and fails.
      do {
        std::string key;
        skipBlanks();
        if (!readString(key) || !take(':')) return false;
        JsonValue member;
        if (!readValue(member, depth + 1)) return false;
        if (!object->emplace(std::move(key), std::move(member)).second) return false;  // duplicate key
      } while (take(','));
      if (!take('}')) return false;
    }
    out.value = std::move(object);
    return true;
  }

  bool readArray(JsonValue& out, int depth) {
    auto array = std::make_shared<JsonValue::Array>();
    ++at_;
    if (!take(']')) {
      // A trailing comma fails here too: for [1,] the second readValue() reaches the bracket,
      // falls through to readNumber() and finds no digits.
      do {
        JsonValue item;
        if (!readValue(item, depth + 1)) return false;
        array->push_back(std::move(item));
      } while (take(','));
      if (!take(']')) return false;
    }
    out.value = std::move(array);
    return true;
  }

  // Expects the cursor on the opening quote and skips no blanks itself. Characters are appended to
  // out, so callers pass an empty string and drop it on failure.
  bool readString(std::string& out) {
    if (at_ >= text_.size() || text_[at_] != '"') return false;
    ++at_;
    while (at_ < text_.size()) {
      // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative where char is signed and
      // get refused as control characters below.
      unsigned char c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_ >= text_.size()) return false;
      char escape = text_[at_++];
      switch (escape) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          if (at_ + 4 > text_.size()) return false;
          std::string hex(text_.substr(at_, 4));
          char* end = nullptr;
          unsigned long code = std::strtoul(hex.c_str(), &end, 16);
          if (end != hex.c_str() + 4) return false;
          at_ += 4;
          appendUtf8(out, code);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  // Splits the code into groups of six bits behind a lead byte. For example 0xE9 becomes C3 A9,
  // and 0x20AC becomes E2 82 AC.
  static void appendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool readNumber(JsonValue& out) {
    size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    size_t digits = at_;
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
    // The count starts after the minus sign, so 0, -0 and 0.5 pass this check while 01 and a lone
    // minus fail.
    if (at_ == digits || (text_[digits] == '0' && at_ - digits > 1)) return false;
    if (at_ < text_.size() && text_[at_] == '.') {
      size_t fraction = ++at_;
      while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
      if (at_ == fraction) return false;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      size_t exponent = at_;
      while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
      if (at_ == exponent) return false;
    }
    // Copied into a std::string because strtod needs a terminating null, which a view into the
    // middle of the text does not have.
    out.value = std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr);
    return true;
  }

  // Not owned, but needed only during parse(): keys and strings are copied into the result.
  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace e2e
