// Writing the automation's files (dumps, the store, screenshots), every step
// checked: a failure names the file and the system's reason for that step,
// so a full disk is reported as one, never as success.
#pragma once
#include <string>
#include <string_view>

namespace host {

// Replaces the file with these bytes; false with the reason.
bool writeFile(const std::string& path, std::string_view bytes, std::string& reason);

// A file that must not exist yet: never replaces one (Taken), else as above.
enum class NewFile { Written, Taken, Failed };
NewFile writeNewFile(const std::string& path, std::string_view bytes, std::string& reason);

}  // namespace host
