// Opens a web address with the desktop's opener (xdg-open), started with an
// argument vector, never through a shell, and not waited for.
#pragma once
#include <string>

namespace engine {

// Only http:// and https:// addresses without control characters are
// passed on; others are refused with a log line. False when refused or
// when the opener cannot be started.
bool openWithSystemOpener(const std::string& url);

}  // namespace engine
