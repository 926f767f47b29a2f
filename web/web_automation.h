// The automation as the page speaks it (window.tindrakel.command): one line
// in, one answer out, as `tindrakel --script -` answers it: "ok" or
// "error: REASON", and "" for a blank or comment line, which the desktop
// leaves unanswered. Without a FILE, dump and store answer with their JSON
// text and screenshot with the frame as a PNG data URL.
#pragma once
#include <string>
#include <string_view>

#include "desktop/automation.h"

namespace web {

std::string answerCommand(desktop::Automation& automation, desktop::AutomationHost& host, std::string_view line);

// RFC 4648 base64, as a data URL carries it.
std::string base64(std::string_view bytes);

}  // namespace web
