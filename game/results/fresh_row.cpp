/*
 * Finds a result's row by comparing all three fields, and keeps one row number in a file-wide
 * variable until it is taken.
 */
#include "game/results/fresh_row.h"

namespace tindrakel {
namespace {

std::optional<int> freshRow;

}  // namespace

std::optional<int> rowOfResult(const std::vector<ResultsData>& rows, const ResultsData& result) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const ResultsData& row = rows[i];
    if (row.score == result.score && row.players == result.players && row.teamName == result.teamName)
      return static_cast<int>(i);
  }
  return std::nullopt;
}

void setFreshRankingRow(std::optional<int> row) { freshRow = row; }

std::optional<int> takeFreshRankingRow() {
  // Copied before the reset, so a second take gets none.
  const std::optional<int> row = freshRow;
  freshRow.reset();
  return row;
}

}  // namespace tindrakel
