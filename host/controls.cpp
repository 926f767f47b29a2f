#include "host/controls.h"

namespace host {

std::string controlsText(const std::string& indent, const std::string& end) {
  std::string text;
  for (const Control& control : kControls) text += indent + control.keys + ": " + control.what + end;
  return text;
}

std::string controlsBrief(const std::string& separator) {
  std::string text;
  for (const Control& control : kControls) {
    if (!text.empty()) text += separator;
    text += std::string(control.keys) + ": " + control.brief;
  }
  return text;
}

}  // namespace host
