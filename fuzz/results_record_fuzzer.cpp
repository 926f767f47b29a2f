// Any stored results record: a row or a refusal, never a crash, and every
// row it reads is stored again as a record that reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "game/results/results_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view record(reinterpret_cast<const char*>(data), size);
  const tindrakel::ResultsData untouched{"untouched", -7, -9};
  tindrakel::ResultsData row = untouched;
  if (!tindrakel::parseResultsRecord(record, row)) {
    fuzz::require(row.teamName == untouched.teamName && row.players == untouched.players &&
                      row.score == untouched.score,
                  "a refused record leaves the row as it was");
    return 0;
  }
  fuzz::require(row.teamName.find('_') == std::string::npos, "a team name read back holds no low line");
  fuzz::require(record.substr(0, row.teamName.size()) == row.teamName, "the team name is the first field");

  tindrakel::ResultsData again;
  fuzz::require(tindrakel::parseResultsRecord(tindrakel::formatResultsRecord(row), again),
                "a row read from a record can be stored and read again");
  fuzz::require(again.teamName == row.teamName && again.players == row.players && again.score == row.score,
                "storing and reading a row keeps it");
  return 0;
}
