/*
 * Turns a result row into its one-line text record and back. formatResultsRecord writes the fields
 * with a low line between them and parseResultsRecord splits at the same character, so a name must
 * go through replaceLowLines before it is formatted; the formatter does not check it.
 */
#include "game/results/results_data.h"

#include <cstdio>
#include <limits>

namespace tindrakel {
namespace {

constexpr char kFieldSeparator = '_';
constexpr std::string_view kFullWidthLowLine = "\xEF\xBC\xBF";  // U+FF3F

bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// atoi's reading of a field, without its undefined overflow.
int32_t readLeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // 2147483648, one past the largest int32_t: "-2147483648" then reads exactly, while the same
  // digits without the sign give 2147483647.
  constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kLimit) magnitude = kLimit;  // the rest cannot bring it back in range
  }
  if (negative) return static_cast<int32_t>(-magnitude);
  return magnitude >= kLimit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(magnitude);
}

}  // namespace

std::string replaceLowLines(std::string_view name) {
  std::string safe;
  safe.reserve(name.size());
  // Going byte by byte suits UTF-8, where no byte of a multi-byte character equals an ASCII one.
  for (char c : name) {
    if (c == kFieldSeparator) {
      safe += kFullWidthLowLine;
    } else {
      safe += c;
    }
  }
  return safe;
}

std::string formatResultsRecord(const ResultsData& row) {
  // Two numbers of 11 characters, two low lines and the end byte need at most 25.
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "_%03d_%06d", row.players, row.score);
  return row.teamName + numbers;
}

bool parseResultsRecord(std::string_view record, ResultsData& row) {
  const size_t first = record.find(kFieldSeparator);
  if (first == std::string_view::npos) return false;
  const size_t second = record.find(kFieldSeparator, first + 1);
  if (second == std::string_view::npos) return false;
  if (record.find(kFieldSeparator, second + 1) != std::string_view::npos) return false;
  // row is first touched here, after every check. "Foxes_004_001250" has its low lines at 5 and 9,
  // giving "Foxes", 4 and 1250.
  row.teamName = std::string(record.substr(0, first));
  row.players = readLeadingInteger(record.substr(first + 1, second - first - 1));
  row.score = readLeadingInteger(record.substr(second + 1));
  return true;
}

}  // namespace tindrakel
