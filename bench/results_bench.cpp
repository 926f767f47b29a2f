// Storing a finished game's result on a real settings file: one write
// transaction that reads the stored rows, ranks the result in and writes
// all ten records. Reports the median, the 99th percentile and the worst
// case of one store; the target is a 99th percentile of at most 2 ms, so
// the result screen never stalls.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/autorelease_pool.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/settings_store.h"
#include "game/results/results_manager.h"

namespace {

namespace fs = std::filesystem;

double percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<size_t>(fraction * static_cast<double>(samples.size() - 1));
  return samples[index];
}

void BM_StoreResult(benchmark::State& state) {
  engine::EngineServices services;
  std::string folder = (fs::temp_directory_path() / "tk-results-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  engine::SettingsStore& store = engine::SettingsStore::shared();
  if (!store.open((fs::path(folder) / "settings.db").string())) {
    state.SkipWithError("settings file could not be opened");
    return;
  }
  tindrakel::ResultsManager* manager = tindrakel::ResultsManager::createResultsManager();
  if (!manager) {
    state.SkipWithError("results table could not be loaded");
    return;
  }
  manager->retain();

  std::vector<double> micros;
  int score = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    manager->addDataToResults("Bench Team", 4, ++score);  // always a new best: all ten rows move
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    micros.push_back(seconds * 1e6);
  }
  state.counters["p50_us"] = percentile(micros, 0.50);
  state.counters["p99_us"] = percentile(micros, 0.99);
  state.counters["max_us"] = micros.empty() ? 0 : *std::max_element(micros.begin(), micros.end());

  manager->release();
  engine::AutoreleasePool::current().drain();
  store.resetForTests();
  fs::remove_all(folder);
}
BENCHMARK(BM_StoreResult)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
