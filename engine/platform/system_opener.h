// Opens a web address with the system's opener: xdg-open on the desktop
// (started with an argument vector, never through a shell, and not waited
// for), a new browsing context in a browser.
#pragma once
#include <string>

namespace engine {

// Only http:// and https:// addresses without control characters are
// opened, by any opener.
bool isOpenableAddress(const std::string& url);

// Addresses that are not openable are refused with a log line. False when
// refused or when the opener cannot be started.
bool openWithSystemOpener(const std::string& url);

}  // namespace engine
