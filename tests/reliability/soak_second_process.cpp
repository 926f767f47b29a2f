#include "tests/reliability/soak_second_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/platform/settings_store.h"
#include "game/app/settings_keys.h"
#include "game/results/results_data.h"
#include "game/results/results_manager.h"

extern char** environ;

namespace soak {
namespace {

constexpr const char* kTeam = "second";
// Far above the best a game can score (a few hundred).
constexpr int kFirstScore = 900000;

}  // namespace

std::string SecondProcess::storeNext() {
  std::vector<std::string> args = {TK_STORE_RESULTS_BINARY, settingsFile_, kTeam,
                                   std::to_string(kFirstScore + stored_)};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return "cannot start " + args[0];
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the second process could not store its result (status " + std::to_string(status) + ")";
  ++stored_;
  return {};
}

std::string SecondProcess::missingResult() const {
  const engine::SettingsStore& store = engine::SettingsStore::shared();
  const int rows = std::min(stored_, tindrakel::RESULTS_ROW_COUNT);
  for (int row = 0; row < rows; ++row) {
    char key[32];
    std::snprintf(key, sizeof key, tindrakel::KEY_RESULTS_FORMAT, row);
    const std::string record = store.getStringForKey(key, tindrakel::MISSING_RESULTS_RECORD);
    const std::string expected =
        tindrakel::formatResultsRecord({std::string(kTeam) + "-0", 2, kFirstScore + stored_ - 1 - row});
    if (record != expected)
      return "results: row " + std::to_string(row) + " reads " + record + ", not the second process's " +
             expected;
  }
  return {};
}

}  // namespace soak
