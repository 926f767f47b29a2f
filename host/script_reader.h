// Reads one line of an automation script into a command. Pure: no engine,
// no files, so a fuzzer can drive it with any bytes.
//
// A line whose first non-blank character is '#' is a comment; a '#' later in
// a line belongs to the command (node paths name children "#i").
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace host {

enum class CommandKind {
  Wait,   // numbers[0]: seconds
  Tap,    // text: node path
  TapXY,  // numbers[0..1]: design x, y
  Drag,   // numbers[0..4]: x1, y1, x2, y2, seconds
  KeyBack,
  KeyEnter,
  KeyDelete,  // deletes the character before the cursor of the focused text field
  Text,       // text: what is typed (UTF-8)
  Tilt,       // numbers[0..2]: x, y, z in g
  HostPause,
  HostConsent,
  HostPurge,
  Background,
  Foreground,
  Dump,         // text: file
  Store,        // text: file
  Screenshot,   // text: file
  ExpectScene,  // text: layer name
};

struct ScriptCommand {
  CommandKind kind = CommandKind::Wait;
  std::string text;
  std::array<double, 5> numbers{};
};

struct ScriptLine {
  enum class Status { Blank, Command, Error };
  Status status = Status::Blank;
  ScriptCommand command;  // for Command
  std::string error;      // for Error: why the line was refused
};

// Limits of the numbers a script may give.
inline constexpr double kMaxWaitSeconds = 3600;
inline constexpr double kMaxDragSeconds = 60;
inline constexpr double kMaxTiltG = 16;
inline constexpr double kMaxCoordinate = 100000;

// line may end in "\n" or "\r\n".
ScriptLine readScriptLine(std::string_view line);

// The line without its ending and surrounding blanks, as failures quote it.
std::string_view trimmedLine(std::string_view line);

// What a failure may quote of a script's own text: at most kEchoBytes of it,
// cut between UTF-8 characters and marked with "…", so that a huge line
// still gives a readable one-line reason.
inline constexpr size_t kEchoBytes = 200;
std::string echoed(std::string_view text);
// echoed(text) in double quotes. An object, not a function, so that a call
// with a std::string never finds std::quoted beside it (libc++'s <string>
// brings it in, and its template would be the better match).
inline constexpr auto quoted = [](std::string_view text) { return "\"" + echoed(text) + "\""; };

}  // namespace host
