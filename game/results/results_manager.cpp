#include "game/results/results_manager.h"

#include <cstdio>
#include <new>

#include "game/app/settings_keys.h"
#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "engine/core/create.h"

namespace tindrakel {
namespace {

constexpr const char* kLoadFailure = "Failed to get ResultsData.";

std::string resultsKey(int row) {
  char key[32];
  std::snprintf(key, sizeof key, KEY_RESULTS_FORMAT, row);
  return key;
}

}  // namespace

ResultsManager* ResultsManager::createResultsManager() {
  return engine::create<ResultsManager>(&ResultsManager::initResultsManager);
}

ResultsManager::~ResultsManager() = default;

bool ResultsManager::initResultsManager() {
  const engine::SettingsStore& store = engine::SettingsStore::shared();
  resultsDataVec.reserve(RESULTS_ROW_COUNT);
  for (int i = 0; i < RESULTS_ROW_COUNT; ++i) {
    ResultsData row;
    if (!parseResultsRecord(store.getStringForKey(resultsKey(i), MISSING_RESULTS_RECORD), row)) {
      engine::log(kLoadFailure);
      resetResults();
      return false;
    }
    resultsDataVec.push_back(std::move(row));
  }
  resultsDataVec.shrink_to_fit();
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
  for (auto it = resultsDataVec.begin(); it != resultsDataVec.end(); ++it) {
    if (it->score <= score) {
      resultsDataVec.insert(it, ResultsData{replaceLowLines(teamName), players, score});
      resultsDataVec.pop_back();
      break;
    }
  }
  // The ten rows go to the file in one flush, which the store commits as
  // one transaction: a row flushed on its own could leave the table half
  // shifted when the app is killed, losing a result stored long before.
  engine::SettingsStore& store = engine::SettingsStore::shared();
  for (int i = 0; i < static_cast<int>(resultsDataVec.size()); ++i) {
    store.setStringForKey(resultsKey(i), formatResultsRecord(resultsDataVec[static_cast<size_t>(i)]));
  }
  store.flush();
}

void ResultsManager::storeRow(int row, const std::string& record) {
  engine::SettingsStore& store = engine::SettingsStore::shared();
  store.setStringForKey(resultsKey(row), record);
  store.flush();
}

}  // namespace tindrakel
