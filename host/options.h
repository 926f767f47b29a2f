// The desktop program's command line. Parsing is pure: it reads the
// arguments and says what to do (run, print help or the version, or refuse
// with one line); main() does the printing and picks the exit status.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/device.h"

namespace host {

struct Options {
  int frameWidth = 720;
  int frameHeight = 1280;
  // Unset: taken from the environment ($LANG) or the desktop default.
  std::optional<engine::LanguageType> language;
  engine::TargetPlatform platform = engine::TargetPlatform::Desktop;
  std::string dataDir;  // empty: $XDG_DATA_HOME/tindrakel
  std::string assetsDir;
  bool headless = false;
  bool verbose = false;  // the window writes the debug log (headless runs always do)
  // Headless: draw every frame, as a window does (for performance runs);
  // otherwise a frame is drawn only when a command needs its pixels.
  bool drawEveryFrame = false;
  // Headless: the hand-over sways the phone as in the window.
  bool sway = false;
  std::string scriptFile;  // "-": standard input, one command at a time
  std::string versionUrl;
  std::string caFile;
  std::optional<uint64_t> seed;
  std::optional<int> consentStatus;
};

struct OptionsOutcome {
  enum class Action { Run, Help, Version, Refuse };
  Action action = Action::Run;
  Options options;
  std::string error;  // for Refuse: one line, without the program name
};

// args excludes the program name. Accepts "--name value" and "--name=value".
OptionsOutcome parseOptions(const std::vector<std::string_view>& args);

// The files and folders the options name, checked before anything starts:
// empty when all are there, else one line on the first that is not.
std::string checkOptionFiles(const Options& options);

// Every option with a line on what it does.
std::string helpText();
// "tindrakel <version>".
std::string versionText();

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

}  // namespace host
