// A small JSON writer for the automation's dumps: objects, arrays, strings
// (escaped; invalid UTF-8 becomes U+FFFD), numbers (shortest form that reads
// back exactly; non-finite ones become null) and booleans, indented by two
// spaces so a person can read the file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class JsonWriter {
 public:
  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // Inside an object, before each value.
  void key(std::string_view name);

  void string(std::string_view text);
  void number(double value);
  void integer(int64_t value);
  void boolean(bool value);
  void null();

  // The document so far, ending in a newline once the outer value is complete.
  const std::string& text() const { return out_; }

 private:
  void beforeValue();
  void afterValue();
  void open(char bracket);
  void close(char bracket);
  void newline();
  void appendEscaped(std::string_view text);

  std::string out_;
  std::vector<bool> hasItems_;  // per open bracket: whether it has a member yet
  bool afterKey_ = false;
};

}  // namespace host
