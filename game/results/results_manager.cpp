#include "game/results/results_manager.h"

#include <cstdio>
#include <new>

#include "engine/core/create.h"
#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "game/app/settings_keys.h"

namespace tindrakel {
namespace {

constexpr const char* kLoadFailure = "Failed to get ResultsData.";

std::string resultsKey(int row) {
  char key[32];
  std::snprintf(key, sizeof key, KEY_RESULTS_FORMAT, row);
  return key;
}

// The ten stored rows; false at the first record that does not read.
bool readStoredRows(std::vector<ResultsData>& rows) {
  const engine::SettingsStore& store = engine::SettingsStore::shared();
  rows.clear();
  rows.reserve(RESULTS_ROW_COUNT);
  for (int i = 0; i < RESULTS_ROW_COUNT; ++i) {
    ResultsData row;
    if (!parseResultsRecord(store.getStringForKey(resultsKey(i), MISSING_RESULTS_RECORD), row)) return false;
    rows.push_back(std::move(row));
  }
  rows.shrink_to_fit();
  return true;
}

}  // namespace

ResultsManager* ResultsManager::createResultsManager() {
  return engine::create<ResultsManager>(&ResultsManager::initResultsManager);
}

ResultsManager::~ResultsManager() = default;

bool ResultsManager::initResultsManager() {
  if (!readStoredRows(resultsDataVec)) {
    engine::log(kLoadFailure);
    resetResults();
    return false;
  }
  return true;
}

void ResultsManager::resetResults() {
  for (int i = 0; i < RESULTS_ROW_COUNT; ++i) storeRow(i, EMPTY_RESULTS_RECORD);
}

void ResultsManager::getResultsDataVec(std::vector<ResultsData>* list) const {
  if (!list) return;
  list->reserve(list->size() + resultsDataVec.size());
  list->insert(list->end(), resultsDataVec.begin(), resultsDataVec.end());
  list->shrink_to_fit();
}

void ResultsManager::addDataToResults(const std::string& teamName, int32_t players, int32_t score) {
  // Read, ranked and written back as one write transaction: another copy of
  // the game on the same file cannot store a result in between, and what it
  // stored since this manager loaded is ranked with this result instead of
  // overwritten. One commit also means a kill never leaves the table half
  // shifted, losing a result stored long before.
  engine::SettingsStore& store = engine::SettingsStore::shared();
  store.update([&] {
    // A stored record that no longer reads leaves this manager's rows, which did.
    if (std::vector<ResultsData> latest; readStoredRows(latest)) resultsDataVec = std::move(latest);
    for (auto it = resultsDataVec.begin(); it != resultsDataVec.end(); ++it) {
      if (it->score <= score) {
        resultsDataVec.insert(it, ResultsData{replaceLowLines(teamName), players, score});
        resultsDataVec.pop_back();
        break;
      }
    }
    for (int i = 0; i < static_cast<int>(resultsDataVec.size()); ++i) {
      store.setStringForKey(resultsKey(i), formatResultsRecord(resultsDataVec[static_cast<size_t>(i)]));
    }
  });
}

void ResultsManager::storeRow(int row, const std::string& record) {
  engine::SettingsStore& store = engine::SettingsStore::shared();
  store.setStringForKey(resultsKey(row), record);
  store.flush();
}

}  // namespace tindrakel
