// tindrakel: the game in a window, or headless under a script.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop_host.h"
#include "desktop/window_loop.h"
#include "engine/core/log.h"
#include "host/automation.h"
#include "host/game_hooks.h"
#include "host/options.h"

// Options are parsed and their files checked before the host opens, so a bad command line ends
// with the usage code, and a host that doesn't start gives the failure code. The run modes at the
// end supply their own exit codes.
int main(int argc, char** argv) {
  using host::OptionsOutcome;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  host::OptionsOutcome parsed = host::parseOptions(args);
  switch (parsed.action) {
    case host::OptionsOutcome::Action::Help:
      std::cout << host::helpText();
      return host::kExitOk;
    case host::OptionsOutcome::Action::Version:
      std::cout << host::versionText() << "\n";
      return host::kExitOk;
    case host::OptionsOutcome::Action::Refuse:
      std::cerr << "tindrakel: " << parsed.error << " (see --help)\n";
      return host::kExitUsage;
    case host::OptionsOutcome::Action::Run:
      break;
  }
  // A reference into `parsed`, which is declared earlier and so outlives the game hooks and the
  // host built from it.
  const host::Options& options = parsed.options;
  if (std::string problem = host::checkOptionFiles(options); !problem.empty()) {
    std::cerr << "tindrakel: " << problem << "\n";
    return host::kExitUsage;
  }

  // The debug log goes to standard error: always headless (scripts and QA
  // read it), in the window only when asked for.
  if (!options.headless && !options.verbose) engine::setLogSink([](std::string_view) {});

  // Declared before the host that is given it, so it is destroyed after the host.
  host::GameHooks game(options);
  desktop::DesktopHost host(options, game);
  std::string error;
  if (host.open(error) != desktop::DesktopHost::OpenResult::Started) {
    std::cerr << "tindrakel: " << error << "\n";
    return host::kExitFailure;
  }
  // A windowed run returns here, so the script file is used only when headless. There "-" takes
  // the script from standard input and writes to standard output, while a named file is run with
  // standard error as its stream.
  if (!options.headless) return desktop::runWindowLoop(host);
  if (options.scriptFile == "-") return host::runScriptStream(host, std::cin, std::cout);
  return host::runScriptFile(host, options.scriptFile, std::cerr);
}
