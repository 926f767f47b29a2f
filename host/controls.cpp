/*
 * Builds the help text and the strip's items from the same table, both in the table's order.
 */
#include "host/controls.h"

namespace host {

std::string controlsText(const std::string& indent, const std::string& end) {
  std::string text;
  for (const Control& control : kControls) text += indent + control.keys + ": " + control.what + end;
  return text;
}

std::vector<std::string> controlsStrip(engine::LanguageType language) {
  std::vector<std::string> items;
  for (const Control& control : kControls) {
    const char* item =
        language == engine::LanguageType::Japanese ? control.stripJapanese : control.stripEnglish;
    // F2's entry is null in both languages, so it yields no item.
    if (item) items.emplace_back(item);
  }
  return items;
}

}  // namespace host
