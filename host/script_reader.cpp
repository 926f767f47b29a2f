/*
 * Turns one line of script text into a command with its arguments, or into an error that says what
 * was expected. readScriptLine strips the line, splits off the first word as the command name and
 * passes what follows to a helper for numbers, free text or a fixed choice. The helpers check the
 * shape and a common limit; rules that concern a single command, such as a wait that may not be
 * negative, are applied to their result afterwards. No state is kept between lines.
 */
#include "host/script_reader.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/decimal.h"
#include "host/tilt_shape.h"

namespace host {
namespace {

constexpr const char* kWaitUsage = "wait needs S, seconds from 0 to 3600";
constexpr const char* kDragSecondsUsage = "drag needs S, seconds from 0 to 60";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Has to run before trimBlanks, which does not count '\r' or '\n' as blanks and would stop at
// them.
std::string_view withoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// Blank-separated words; at most `limit` + 1 are kept (the extra one only
// tells that there were too many).
std::vector<std::string_view> words(std::string_view text, size_t limit) {
  // The words are views into text, so they last only as long as the caller's line does.
  std::vector<std::string_view> out;
  while (out.size() <= limit) {
    text = trimBlanks(text);
    if (text.empty()) break;
    size_t end = 0;
    while (end < text.size() && !isBlank(text[end])) ++end;
    out.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return out;
}

// The whole word must be a number, so "12x" is refused, as are a leading '+', infinities and NaN.
// The limit itself is allowed, on either side of zero.
bool parseNumber(std::string_view word, double limit, double& value) {
  if (word.empty() || word.front() == '+') return false;
  const char* end = engine::readDecimal(word.data(), word.data() + word.size(), value);
  return end == word.data() + word.size() && std::isfinite(value) && std::fabs(value) <= limit;
}

// True for "/", "/a", "a/" and "a//b". An empty path gives false, so that the caller can answer it
// with its own message.
bool hasEmptyStep(std::string_view path) {
  return !path.empty() &&
         (path.front() == '/' || path.back() == '/' || path.find("//") != std::string_view::npos);
}

// The command inside keeps its default kind, which is Wait, so a caller must look at status before
// using it.
ScriptLine refused(std::string error) {
  ScriptLine line;
  line.status = ScriptLine::Status::Error;
  line.error = std::move(error);
  return line;
}

ScriptLine accepted(CommandKind kind) {
  ScriptLine line;
  line.status = ScriptLine::Status::Command;
  line.command.kind = kind;
  return line;
}

// A command of `min` to `max` numbers, each within ±limit.
ScriptLine withNumbers(CommandKind kind, std::string_view rest, size_t min, size_t max, double limit,
                       const char* usage) {
  std::vector<std::string_view> given = words(rest, max);
  // max must not exceed 5, the size of numbers. Where fewer than max are given, the remaining
  // numbers stay 0.
  if (given.size() < min || given.size() > max) return refused(usage);
  ScriptLine line = accepted(kind);
  for (size_t i = 0; i < given.size(); ++i) {
    // The first bad word ends the reading, and the message quotes it after the usage.
    if (!parseNumber(given[i], limit, line.command.numbers[i]))
      return refused(std::string(usage) + " (" + quoted(given[i]) + " is not one)");
  }
  return line;
}

// Copies the text into the command, so the result does not depend on the caller's line.
ScriptLine withText(CommandKind kind, std::string_view text, const char* usage) {
  if (text.empty()) return refused(usage);
  ScriptLine line = accepted(kind);
  line.command.text = text;
  return line;
}

// The whole argument must equal one of the names, case included: "key back now" and "key Back" are
// both refused.
ScriptLine withChoice(std::string_view rest,
                      std::initializer_list<std::pair<std::string_view, CommandKind>> choices,
                      const char* usage) {
  std::string_view word = trimBlanks(rest);
  for (const auto& [name, kind] : choices)
    if (word == name) return accepted(kind);
  return refused(usage);
}

}  // namespace

std::string_view trimmedLine(std::string_view line) { return trimBlanks(withoutLineEnd(line)); }

std::string echoed(std::string_view text) {
  if (text.size() <= kEchoBytes) return std::string(text);
  // Text longer than kEchoBytes has a byte at this index, so reading text[cut] is in range. With a
  // three-byte character at bytes 199 to 201, byte 200 is a continuation byte, so the cut moves
  // back to 199 and drops the whole character.
  size_t cut = kEchoBytes;
  // Back to the first byte of the character the cut would split (a UTF-8
  // character has at most three bytes after its first).
  for (int back = 0; back < 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) --cut;
  return std::string(text.substr(0, cut)) + "…";
}

ScriptLine readScriptLine(std::string_view rawLine) {
  std::string_view line = withoutLineEnd(rawLine);
  std::string_view content = trimBlanks(line);
  // A blank line or a comment is no error: it returns the default status, Blank.
  if (content.empty() || content.front() == '#') return ScriptLine{};

  size_t nameEnd = 0;
  while (nameEnd < content.size() && !isBlank(content[nameEnd])) ++nameEnd;
  std::string_view name = content.substr(0, nameEnd);
  // Still starts with the blank after the name, which the text command needs; the others use the
  // trimmed argument or split it into words.
  std::string_view rest = content.substr(nameEnd);
  std::string_view argument = trimBlanks(rest);

  if (name == "wait") {
    ScriptLine line = withNumbers(CommandKind::Wait, rest, 1, 1, kMaxWaitSeconds, kWaitUsage);
    // withNumbers limits only the size, so "wait -5" gets through it and is refused here. The
    // status is tested first so that an earlier, more exact error is kept.
    if (line.status == ScriptLine::Status::Command && line.command.numbers[0] < 0) return refused(kWaitUsage);
    return line;
  }
  if (name == "tap") {
    // "a//b" or "/" would quietly stand for a shorter path.
    if (hasEmptyStep(argument)) return refused("tap needs a node PATH without an empty name between slashes");
    // The argument is taken whole, so a path may contain blanks.
    return withText(CommandKind::Tap, argument, "tap needs a node PATH");
  }
  if (name == "tapxy") return withNumbers(CommandKind::TapXY, rest, 2, 2, kMaxCoordinate, "tapxy needs X Y");
  if (name == "drag") {
    // All five numbers share the coordinate limit at first, then the seconds get their narrower
    // range: "drag 0 0 10 10 90" passes the first check and fails the second.
    ScriptLine line = withNumbers(CommandKind::Drag, rest, 5, 5, kMaxCoordinate, "drag needs X1 Y1 X2 Y2 S");
    if (line.status == ScriptLine::Status::Command &&
        (line.command.numbers[4] < 0 || line.command.numbers[4] > kMaxDragSeconds))
      return refused(kDragSecondsUsage);
    return line;
  }
  if (name == "key")
    return withChoice(rest,
                      {{"back", CommandKind::KeyBack},
                       {"enter", CommandKind::KeyEnter},
                       {"delete", CommandKind::KeyDelete}},
                      "key needs back, enter or delete");
  if (name == "text") {
    // The rest of the line after one separating blank, spaces included.
    std::string_view typed = rest.empty() ? rest : rest.substr(1);
    if (typed.empty()) return refused("text needs a STRING to type");
    ScriptLine line = accepted(CommandKind::Text);
    line.command.text = typed;
    return line;
  }
  if (name == "tilt") {
    ScriptLine line =
        withNumbers(CommandKind::Tilt, rest, 2, 3, kMaxTiltG, "tilt needs X Y [Z] in g, each within 16");
    // Counts the words again because a Z left out and a Z given as 0 both leave 0 in numbers[2].
    // "tilt 0.5 0" gets its Z from restingZ, while "tilt 0.5 0 0" keeps the 0.
    if (line.status == ScriptLine::Status::Command && words(rest, 3).size() == 2) {
      line.command.numbers[2] = restingZ(line.command.numbers[0], line.command.numbers[1]);
    }
    return line;
  }
  if (name == "host")
    return withChoice(rest,
                      {{"pause", CommandKind::HostPause},
                       {"consent", CommandKind::HostConsent},
                       {"purge", CommandKind::HostPurge}},
                      "host needs pause, consent or purge");
  if (name == "background" || name == "foreground") {
    // Anything after the name is refused rather than ignored, so a mistaken argument shows up as
    // an error.
    if (!argument.empty()) return refused(std::string(name) + " takes nothing after it");
    return accepted(name == "background" ? CommandKind::Background : CommandKind::Foreground);
  }
  // A file name is the whole argument, so one with blanks inside needs no quotes.
  if (name == "dump") return withText(CommandKind::Dump, argument, "dump needs a FILE");
  if (name == "store") return withText(CommandKind::Store, argument, "store needs a FILE");
  if (name == "screenshot") return withText(CommandKind::Screenshot, argument, "screenshot needs a FILE");
  if (name == "expect-scene")
    return withText(CommandKind::ExpectScene, argument, "expect-scene needs a NAME");
  // Names are matched exactly, case included; quoted keeps the message short however long the word
  // is.
  return refused("unknown command " + quoted(name));
}

}  // namespace host
