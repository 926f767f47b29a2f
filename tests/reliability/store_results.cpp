// A second copy of the game at the settings file, for the tests of two
// processes on one file: waits until its standard input closes (so that
// several copies can be let go at once), opens FILE, then stores COUNT
// results as the result scene does, each through a fresh results manager:
// result i is named "TEAM-i", has the head-count 2 and scores SCORE - i × STEP.
//
//   store_results FILE TEAM SCORE [COUNT [STEP]]      (COUNT and STEP 1 unless given)
//
// Exits 0 when every result was committed to the file without a log line,
// 1 otherwise, 2 on a usage error. Log lines go to standard error.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/autorelease_pool.h"
#include "engine/core/log.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/settings_store.h"
#include "game/results/results_manager.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr, "usage: store_results FILE TEAM SCORE [COUNT [STEP]]\n");
    return 2;
  }
  const std::string file = argv[1], team = argv[2];
  const long score = std::strtol(argv[3], nullptr, 10);
  const long count = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 1;
  const long step = argc > 5 ? std::strtol(argv[5], nullptr, 10) : 1;

  long lines = 0;
  engine::setLogSink([&](std::string_view line) {
    ++lines;
    std::fprintf(stderr, "store_results %s: %.*s\n", team.c_str(), static_cast<int>(line.size()),
                 line.data());
  });
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) > 0) {
  }

  engine::EngineServices services;
  engine::SettingsStore& store = engine::SettingsStore::shared();
  bool stored = store.open(file) && store.isWritable();
  for (long i = 0; i < count && stored; ++i) {
    tindrakel::ResultsManager* results = tindrakel::ResultsManager::createResultsManager();
    stored = results != nullptr;
    if (results)
      results->addDataToResults(team + "-" + std::to_string(i), 2, static_cast<int32_t>(score - i * step));
    engine::AutoreleasePool::current().drain();
  }
  store.close();
  engine::setLogSink(nullptr);
  return stored && lines == 0 ? 0 : 1;
}
