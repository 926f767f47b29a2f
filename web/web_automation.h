// The automation as the page speaks it (window.tindrakel.command): one line
// in, one answer out, as `tindrakel --script -` answers it: "ok" or
// "error: REASON", and "" for a blank or comment line, which the desktop
// leaves unanswered. Without a FILE, dump and store answer with their JSON
// text and screenshot with the frame as a PNG data URL. The commands
// themselves run in host::Automation (page_interface.cpp's tk_command).
#pragma once
#include <string>
#include <string_view>

#include "host/automation_host.h"
#include "host/script_reader.h"

namespace web {

// A line read: either answered already (blank, comment, a mistake, the
// forms without a FILE, after the app ended) or a command to run.
struct CommandLine {
  bool answered = false;
  std::string answer;
  host::ScriptCommand command;
};
CommandLine readCommandLine(host::AutomationHost& host, std::string_view line);

// "ok" for no reason, else "error: REASON".
std::string answerOf(const std::string& reason);

// RFC 4648 base64, as a data URL carries it.
std::string base64(std::string_view bytes);

}  // namespace web
