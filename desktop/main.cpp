// tindrakel: the game in a window, or headless under a script.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/automation.h"
#include "desktop/desktop_host.h"
#include "desktop/game_hooks.h"
#include "desktop/options.h"
#include "desktop/window_loop.h"
#include "engine/core/log.h"
#include "engine/platform/allocator_tuning.h"

int main(int argc, char** argv) {
  engine::tuneAllocatorForLargeBlocks();
  using desktop::OptionsOutcome;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  OptionsOutcome parsed = desktop::parseOptions(args);
  switch (parsed.action) {
    case OptionsOutcome::Action::Help:
      std::cout << desktop::helpText();
      return desktop::kExitOk;
    case OptionsOutcome::Action::Version:
      std::cout << desktop::versionText() << "\n";
      return desktop::kExitOk;
    case OptionsOutcome::Action::Refuse:
      std::cerr << "tindrakel: " << parsed.error << " (see --help)\n";
      return desktop::kExitUsage;
    case OptionsOutcome::Action::Run:
      break;
  }
  const desktop::Options& options = parsed.options;
  if (std::string problem = desktop::checkOptionFiles(options); !problem.empty()) {
    std::cerr << "tindrakel: " << problem << "\n";
    return desktop::kExitUsage;
  }

  // The debug log goes to standard error: always headless (scripts and QA
  // read it), in the window only when asked for.
  if (!options.headless && !options.verbose) engine::setLogSink([](std::string_view) {});

  desktop::GameHooks game(options);
  desktop::DesktopHost host(options, game);
  std::string error;
  if (host.open(error) != desktop::DesktopHost::OpenResult::Started) {
    std::cerr << "tindrakel: " << error << "\n";
    return desktop::kExitFailure;
  }
  if (!options.headless) return desktop::runWindowLoop(host);
  if (options.scriptFile == "-") return desktop::runScriptStream(host, std::cin, std::cout);
  return desktop::runScriptFile(host, options.scriptFile, std::cerr);
}
