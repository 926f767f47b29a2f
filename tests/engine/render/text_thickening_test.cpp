/*
 * Checks how thickenCoverage widens strokes, using small pictures drawn as text. picture() turns
 * the rows into alpha bytes, thickenCoverage changes that coverage in place, including its size,
 * and rowsOf() turns it back into rows to compare with the expected drawing.
 */
#include "engine/render/text_thickening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::LineCoverage;
using engine::thickenCoverage;

// Rows of a picture: '#' full, '+' half, '.' empty.
LineCoverage picture(const std::vector<std::string>& rows) {
  LineCoverage coverage;
  coverage.height = static_cast<int>(rows.size());
  coverage.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (const std::string& row : rows)
    for (char c : row) coverage.alpha.push_back(c == '#' ? 255 : c == '+' ? 128 : 0);
  return coverage;
}

std::vector<std::string> rowsOf(const LineCoverage& coverage) {
  std::vector<std::string> rows;
  for (int y = 0; y < coverage.height; ++y) {
    std::string row;
    for (int x = 0; x < coverage.width; ++x) {
      const uint8_t value = coverage.alpha[static_cast<size_t>(y * coverage.width + x)];
      // A value other than 0, 128 or 255 becomes '?', which no expected drawing contains, so
      // altered half tones fail.
      row += value == 255 ? '#' : value == 128 ? '+' : value == 0 ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(TextThickeningTest, StrokesGrowByARoundPenAndKeepTheirEdges) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    int radius;
    std::vector<std::string> after;
  };
  // In the soft edge case the solid pixel spreads over columns 0 to 2 and the half one over 1 to
  // 3. The stronger value wins where they overlap, leaving '+' in column 3.
  const Case cases[] = {
      {"no thickening", {"#.", ".+"}, 0, {"#.", ".+"}},
      {"a dot grows a pixel each way", {"#"}, 1, {"###", "###", "###"}},
      {"a dot grows by a disc: the corners stay empty",
       {"#"},
       2,
       {".###.", "#####", "#####", "#####", ".###."}},
      {"a soft edge stays soft beside the solid stroke", {"#+"}, 1, {"###+", "###+", "###+"}},
      {"an empty picture only grows", {"."}, 1, {"...", "...", "..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineCoverage coverage = picture(c.before);
    thickenCoverage(coverage, c.radius);
    EXPECT_EQ(rowsOf(coverage), c.after);
  }
}

}  // namespace
