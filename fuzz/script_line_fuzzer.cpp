// Any automation script: every line is a command within its limits, a
// blank or comment, or a refusal with a reason, never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "host/script_reader.h"

namespace {

// Sorts one line by its status. Error must carry a reason, Blank has nothing more to check, and
// any other status is held to the limits of its command kind.
void checkLine(std::string_view text) {
  const host::ScriptLine line = host::readScriptLine(text);
  using Status = host::ScriptLine::Status;
  if (line.status == Status::Error) {
    fuzz::require(!line.error.empty(), "a refused line says why");
    return;
  }
  if (line.status == Status::Blank) return;
  const host::ScriptCommand& command = line.command;
  // Runs over every slot whatever the kind, so slots a command does not use must be finite and
  // bounded too. NaN fails at isfinite.
  for (double number : command.numbers)
    fuzz::require(std::isfinite(number) && std::fabs(number) <= host::kMaxCoordinate, "numbers are bounded");
  using host::CommandKind;
  switch (command.kind) {
    case CommandKind::Wait:
      fuzz::require(command.numbers[0] >= 0 && command.numbers[0] <= host::kMaxWaitSeconds, "wait in range");
      break;
    case CommandKind::Drag:
      // The duration sits in the fifth slot, so only the general coordinate bound applies to the
      // four before it.
      fuzz::require(command.numbers[4] >= 0 && command.numbers[4] <= host::kMaxDragSeconds, "drag in range");
      break;
    case CommandKind::Tilt:
      for (int i = 0; i < 3; ++i)
        fuzz::require(std::fabs(command.numbers[i]) <= host::kMaxTiltG, "tilt in range");
      break;
    case CommandKind::Tap:
    case CommandKind::Text:
    case CommandKind::Dump:
    case CommandKind::Store:
    case CommandKind::Screenshot:
    case CommandKind::ExpectScene:
      fuzz::require(!command.text.empty(), "a command that names something names something");
      break;
    // Kinds not listed above have no limit beyond the general bound on their numbers.
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view script(reinterpret_cast<const char*>(data), size);
  while (!script.empty()) {
    const size_t end = script.find('\n');
    // The newline stays with its line, so length is at least 1 and the loop always advances.
    // "a\nb" is checked as "a\n" and then "b".
    const size_t length = end == std::string_view::npos ? script.size() : end + 1;
    checkLine(script.substr(0, length));
    script.remove_prefix(length);
  }
  return 0;
}
