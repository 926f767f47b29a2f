/*
 * Turns one line of text into either a finished answer or a parsed command for the caller to run.
 * An ended app is checked first, then the bare words served here, and the rest goes to the script
 * reader. Failures travel as reason strings, where an empty one means success.
 */
#include "web/web_automation.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "host/node_dump.h"

namespace web {
namespace {

// Where a screenshot without a FILE is drawn before it becomes a data URL.
constexpr const char* kScreenshotFile = "/tmp/screenshot.png";

std::string screenshotDataUrl(host::AutomationHost& host) {
  std::string reason;
  if (!host.saveScreenshot(kScreenshotFile, reason)) return answerOf(reason);
  std::ifstream in(kScreenshotFile, std::ios::binary);
  std::string png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that cannot be opened also yields no bytes, so this one check covers both cases.
  if (png.empty()) return answerOf(std::string("cannot read back ") + kScreenshotFile);
  return "data:image/png;base64," + base64(png);
}

CommandLine answered(std::string answer) {
  CommandLine line;
  line.answered = true;
  line.answer = std::move(answer);
  return line;
}

}  // namespace

std::string answerOf(const std::string& reason) { return reason.empty() ? "ok" : "error: " + reason; }

CommandLine readCommandLine(host::AutomationHost& host, std::string_view text) {
  if (host.endRequested())
    return answered(answerOf("the game ended the app; reload the page to start it again"));
  // The comparisons below need the whole line to match, so a dump with a FILE falls through to the
  // script reader.
  const std::string_view command = host::trimmedLine(text);
  if (command == "dump") return answered(host::sceneJson());
  if (command == "store") return answered(host::storeJson());
  if (command == "screenshot") return answered(screenshotDataUrl(host));
  host::ScriptLine parsed = host::readScriptLine(text);
  switch (parsed.status) {
    case host::ScriptLine::Status::Blank:
      return answered("");
    case host::ScriptLine::Status::Error:
      return answered(answerOf(parsed.error));
    case host::ScriptLine::Status::Command:
      break;
  }
  // answered stays false, which tells the caller that command still has to be run.
  CommandLine line;
  line.command = std::move(parsed.command);
  return line;
}

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts keep a byte above 127 from sign-extending over its neighbours' bits. "Man" (77,
    // 97, 110) splits into 19, 22, 5, 46, giving "TWFu".
    unsigned group = static_cast<unsigned char>(bytes[i]) << 16 |
                     static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += kDigits[(group >> shift) & 63];
  }
  const size_t left = bytes.size() - i;
  if (left > 0) {
    // One byte left gives two digits and two '=', so "M" becomes "TQ=="; two left give three
    // digits and one '='.
    unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
    if (left == 2) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += left == 2 ? kDigits[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace web
