// The backend side of the system opener: hands an address that was checked
// already to the desktop's opener (backend/posix) or to the browser
// (backend/browser). False, with a log line, when nothing was started.
#pragma once
#include <string>

namespace engine {

bool launchOpener(const std::string& url);

}  // namespace engine
