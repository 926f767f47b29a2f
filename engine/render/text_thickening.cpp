/*
 * Each non-zero source pixel is spread over a disc of offsets into a larger zeroed buffer, which
 * then replaces the original.
 */
#include "engine/render/text_thickening.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

void thickenCoverage(LineCoverage& coverage, int radius) {
  if (radius <= 0) return;
  const int width = coverage.width + 2 * radius;
  const int height = coverage.height + 2 * radius;
  // The disc's offsets; half a pixel more than the radius keeps its rim full.
  std::vector<std::pair<int, int>> disc;
  // Both sides of the test are doubled and squared to stay in integers: for radius 2 reach is 25,
  // so offset (2, 1) at 20 is in and (2, 2) at 32 is out.
  const int reach = (2 * radius + 1) * (2 * radius + 1);
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (4 * (dx * dx + dy * dy) <= reach) disc.emplace_back(dx, dy);
  std::vector<uint8_t> grown(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int y = 0; y < coverage.height; ++y) {
    for (int x = 0; x < coverage.width; ++x) {
      const uint8_t value =
          coverage
              .alpha[static_cast<size_t>(y) * static_cast<size_t>(coverage.width) + static_cast<size_t>(x)];
      if (value == 0) continue;
      for (const auto& [dx, dy] : disc) {
        uint8_t& target = grown[static_cast<size_t>(y + radius + dy) * static_cast<size_t>(width) +
                                static_cast<size_t>(x + radius + dx)];
        // Overlapping discs keep the strongest value instead of adding up, so soft edges stay
        // soft.
        target = std::max(target, value);
      }
    }
  }
  // Set only now, because the loop indexes the source by its old width.
  coverage.width = width;
  coverage.height = height;
  coverage.alpha = std::move(grown);
}

}  // namespace engine
