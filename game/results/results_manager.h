// The ten best results kept on the device, best first, one text record per
// row in the settings store under "KEY_RESULTS_0" ... "KEY_RESULTS_9". Not a
// singleton: each scene that needs the table makes its own manager, which
// loads the rows afresh; adding a result ranks it into the rows as stored at
// that moment, so results stored meanwhile (by another manager or another
// copy of the game on the same file) are kept.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/create.h"
#include "engine/core/ref.h"
#include "game/results/results_data.h"

namespace tindrakel {

inline constexpr int RESULTS_ROW_COUNT = 10;

class ResultsManager : public engine::Ref {
 public:
  // Loaded and autoreleased; null when it cannot be made or a stored record
  // is damaged (the table has then been reset, so the next one loads).
  static ResultsManager* createResultsManager();
  ~ResultsManager() override;

  // Loads the ten rows; on a damaged record logs, resets the table and fails.
  bool initResultsManager();
  // Stores the empty row under all ten keys; the loaded rows stay as they are.
  void resetResults();
  // Appends copies of the rows, best first, to *list.
  void getResultsDataVec(std::vector<ResultsData>* list) const;
  // Ranks the result into the rows as stored now (above every row with an
  // equal score; not kept when every row scores higher) and stores all ten
  // rows; the manager's rows are then those ten. The set-up scene already
  // replaced every ASCII low line of the name (results_data.h); the store
  // replaces any that still reach it, so a record always keeps three fields.
  void addDataToResults(const std::string& teamName, int32_t players, int32_t score);

 private:
  ENGINE_CREATABLE;
  ResultsManager() = default;
  void storeRow(int row, const std::string& record);

  std::vector<ResultsData> resultsDataVec;
};

}  // namespace tindrakel
