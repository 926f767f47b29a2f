// The stored records of the results table, read and written directly.
#pragma once
#include <cstdio>
#include <string>

#include "engine/platform/settings_store.h"
#include "game/app/settings_keys.h"

namespace testing_support {

inline std::string resultsKey(int row) {
  char key[32];
  std::snprintf(key, sizeof key, tindrakel::KEY_RESULTS_FORMAT, row);
  return key;
}

inline std::string storedResultsRecord(int row) {
  return engine::SettingsStore::shared().getStringForKey(resultsKey(row), "(missing)");
}

inline void storeResultsRecord(int row, const std::string& record) {
  engine::SettingsStore::shared().setStringForKey(resultsKey(row), record);
  engine::SettingsStore::shared().flush();
}

// A record that does not split into three fields: loading it resets the
// table and fails, which is how the results store becomes unavailable.
inline void damageResultsTable() { storeResultsRecord(3, "A_B_004_000350"); }

}  // namespace testing_support
