#include "engine/backend/sdl/frame_damage.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

// Past this many pairs of differing draws, comparing costs more than it
// saves: the whole frame is repainted.
constexpr size_t kMostPairs = size_t{1} << 18;
// Areas covering more of the frame than this are repainted as one.
constexpr double kMostOfTheFrame = 0.6;

uint64_t areaOf(const SDL_Rect& r) { return static_cast<uint64_t>(r.w) * static_cast<uint64_t>(r.h); }

SDL_Rect unionOf(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect both;
  SDL_UnionRect(&a, &b, &both);
  return both;
}

}  // namespace

bool RecordedDraw::sameAs(const RecordedDraw& o) const {
  if (kind != o.kind || !SDL_RectEquals(&target, &o.target) || !SDL_RectEquals(&clip, &o.clip)) return false;
  if (kind == Kind::Fill)
    return color.r == o.color.r && color.g == o.color.g && color.b == o.color.b && color.a == o.color.a;
  return serial == o.serial && rotated == o.rotated && blendMode == o.blendMode && alpha == o.alpha &&
         SDL_RectEquals(&from, &o.from);
}

void FrameDamage::setWhole(const SDL_Rect& frame) { areas_.assign(1, frame); }

uint64_t FrameDamage::pixels() const {
  uint64_t total = 0;
  for (const SDL_Rect& area : areas_) total += areaOf(area);
  return total;
}

void FrameDamage::compare(const std::vector<RecordedDraw>& before, const std::vector<RecordedDraw>& now,
                          const SDL_Rect& frame) {
  areas_.clear();
  // Most frames change little: what both begin and end with matches as it is.
  size_t start = 0;
  const size_t shorter = std::min(before.size(), now.size());
  while (start < shorter && before[start].sameAs(now[start])) ++start;
  size_t beforeEnd = before.size();
  size_t nowEnd = now.size();
  while (beforeEnd > start && nowEnd > start && before[beforeEnd - 1].sameAs(now[nowEnd - 1])) {
    --beforeEnd;
    --nowEnd;
  }
  if (start == beforeEnd && start == nowEnd) return;
  if ((beforeEnd - start) * (nowEnd - start) > kMostPairs) {
    setWhole(frame);
    return;
  }
  matchDraws(before, now, start, beforeEnd, nowEnd);
  for (size_t i = start; i < beforeEnd; ++i)
    if (!beforeMatched_[i - start]) add(before[i].bounds);
  for (size_t i = start; i < nowEnd; ++i)
    if (!nowMatched_[i - start]) add(now[i].bounds);
  if (static_cast<double>(pixels()) > kMostOfTheFrame * static_cast<double>(areaOf(frame))) setWhole(frame);
}

void FrameDamage::matchDraws(const std::vector<RecordedDraw>& before, const std::vector<RecordedDraw>& now,
                             size_t start, size_t beforeEnd, size_t nowEnd) {
  const size_t rows = beforeEnd - start;
  const size_t columns = nowEnd - start;
  // table[a][b]: the longest common run of before[start + a..] and now[start + b..].
  table_.assign((rows + 1) * (columns + 1), 0);
  auto at = [&](size_t a, size_t b) -> uint16_t& { return table_[a * (columns + 1) + b]; };
  for (size_t a = rows; a-- > 0;)
    for (size_t b = columns; b-- > 0;)
      at(a, b) = before[start + a].sameAs(now[start + b]) ? static_cast<uint16_t>(at(a + 1, b + 1) + 1)
                                                          : std::max(at(a + 1, b), at(a, b + 1));
  beforeMatched_.assign(rows, false);
  nowMatched_.assign(columns, false);
  for (size_t a = 0, b = 0; a < rows && b < columns;) {
    if (before[start + a].sameAs(now[start + b])) {
      beforeMatched_[a++] = true;
      nowMatched_[b++] = true;
    } else if (at(a + 1, b) >= at(a, b + 1)) {
      ++a;
    } else {
      ++b;
    }
  }
}

void FrameDamage::add(SDL_Rect area) {
  if (area.w <= 0 || area.h <= 0) return;
  // An area that overlaps another, or that together with it leaves little
  // of their common bounds uncovered, joins it.
  for (size_t i = 0; i < areas_.size();) {
    const SDL_Rect both = unionOf(areas_[i], area);
    if (SDL_HasIntersection(&areas_[i], &area) || areaOf(both) <= areaOf(areas_[i]) + areaOf(area)) {
      area = both;
      areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
      continue;
    }
    ++i;
  }
  areas_.push_back(area);
  if (areas_.size() <= kMaxAreas) return;
  // Too many: the two whose common bounds add the least are joined.
  size_t first = 0, second = 1;
  uint64_t leastGrowth = std::numeric_limits<uint64_t>::max();
  for (size_t i = 0; i < areas_.size(); ++i)
    for (size_t j = i + 1; j < areas_.size(); ++j) {
      const uint64_t growth = areaOf(unionOf(areas_[i], areas_[j])) - areaOf(areas_[i]) - areaOf(areas_[j]);
      if (growth < leastGrowth) {
        leastGrowth = growth;
        first = i;
        second = j;
      }
    }
  const SDL_Rect joined = unionOf(areas_[first], areas_[second]);
  areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(second));
  areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(first));
  add(joined);
}

}  // namespace engine
