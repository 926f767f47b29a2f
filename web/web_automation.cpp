#include "web/web_automation.h"

#include <fstream>
#include <iterator>

#include "desktop/node_dump.h"
#include "desktop/script_reader.h"

namespace web {
namespace {

// Where a screenshot without a FILE is drawn before it becomes a data URL.
constexpr const char* kScreenshotFile = "/tmp/screenshot.png";

std::string answerOf(const std::string& reason) { return reason.empty() ? "ok" : "error: " + reason; }

std::string screenshotDataUrl(desktop::AutomationHost& host) {
  std::string reason;
  if (!host.saveScreenshot(kScreenshotFile, reason)) return answerOf(reason);
  std::ifstream in(kScreenshotFile, std::ios::binary);
  std::string png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (png.empty()) return answerOf(std::string("cannot read back ") + kScreenshotFile);
  return "data:image/png;base64," + base64(png);
}

}  // namespace

std::string answerCommand(desktop::Automation& automation, desktop::AutomationHost& host, std::string_view line) {
  if (host.endRequested()) return answerOf("the game ended the app; reload the page to start it again");
  const std::string_view command = desktop::trimmedLine(line);
  if (command == "dump") return desktop::sceneJson();
  if (command == "store") return desktop::storeJson();
  if (command == "screenshot") return screenshotDataUrl(host);
  desktop::ScriptLine parsed = desktop::readScriptLine(line);
  switch (parsed.status) {
    case desktop::ScriptLine::Status::Blank:
      return "";
    case desktop::ScriptLine::Status::Error:
      return answerOf(parsed.error);
    case desktop::ScriptLine::Status::Command:
      break;
  }
  return answerOf(automation.run(parsed.command));
}

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned group = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                     static_cast<unsigned char>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += kDigits[(group >> shift) & 63];
  }
  const size_t left = bytes.size() - i;
  if (left > 0) {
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
