// The ranking row of the result a team has just stored, handed from the
// result to the ranking that follows it, which marks the row; read once.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/results/results_data.h"

namespace tindrakel {

// The first row holding exactly this result (a new result goes before older
// equal scores), or none when it did not reach the table.
std::optional<int> rowOfResult(const std::vector<ResultsData>& rows, const ResultsData& result);

void setFreshRankingRow(std::optional<int> row);
// The row set last, and none from then on.
std::optional<int> takeFreshRankingRow();

}  // namespace tindrakel
