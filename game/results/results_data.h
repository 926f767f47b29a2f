// One row of the results table and its stored text record
// "<team>_<head-count, 3+ digits>_<score, 6+ digits>".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tindrakel {

struct ResultsData {
  std::string teamName = "---------------";
  int32_t players = 0;
  int32_t score = 0;
};

// What resetResults and the first launch store for an empty row.
inline constexpr const char* EMPTY_RESULTS_RECORD = "----------_000_000000";
// What a read falls back to when a row's key is missing.
inline constexpr const char* MISSING_RESULTS_RECORD = "---------------_000_000000";

// The low line separates a record's fields, so a team name carries the
// full-width one ("＿", U+FF3F) in its place: the set-up scene replaces it
// in every name it hands on, typed or stored.
std::string replaceLowLines(std::string_view name);

// The record of a row: the format "%s_%03d_%06d".
std::string formatResultsRecord(const ResultsData& row);

// Reads a record. It must split at "_" into exactly three fields; the team
// name is the first, the head-count and the score are read from the other
// two as atoi reads text (leading white space, a sign, the leading digits,
// 0 when there are none), saturating at the 32-bit limits instead of
// overflowing. False, with row untouched, when there are not three fields.
bool parseResultsRecord(std::string_view record, ResultsData& row);

}  // namespace tindrakel
