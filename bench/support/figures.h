// Timing side by side, percentiles, and the one line each benchmark figure
// is printed as: "FIGURE name = value unit  [goal <= limit]  met|MISSED  (detail)".
// tools/bench.sh collects these lines.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The value at fraction q (0..1) of the sorted values, nearest rank.
inline double quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  size_t rank = static_cast<size_t>(q * static_cast<double>(sorted.size()) + 0.5);
  rank = std::clamp<size_t>(rank, 1, sorted.size());
  return sorted[rank - 1];
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return quantile(values, 0.5);
}

// Seconds per call of a and of b: one warm-up round each, then `rounds`
// alternating rounds of `calls` calls; the median round of each side.
struct SideBySide {
  double a = 0;
  double b = 0;
  double ratio() const { return b > 0 ? a / b : 0; }
};

template <typename A, typename B>
SideBySide sideBySide(A&& a, B&& b, int calls, int rounds) {
  auto round = [calls](auto& f) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i) f();
    return secondsSince(start) / calls;
  };
  round(a);
  round(b);
  std::vector<double> as, bs;
  for (int r = 0; r < rounds; ++r) {
    as.push_back(round(a));
    bs.push_back(round(b));
  }
  return SideBySide{median(as), median(bs)};
}

// Prints one figure with its goal (value <= limit); returns whether it was met.
inline bool printFigure(const std::string& name, double value, const char* unit, double limit,
                        const std::string& detail) {
  const bool met = value <= limit;
  std::printf("FIGURE %-52s = %10.4f %-6s [goal <= %g] %-6s (%s)\n", name.c_str(), value, unit, limit,
              met ? "met" : "MISSED", detail.c_str());
  std::fflush(stdout);
  return met;
}

// The same for a figure that must reach its goal (value >= limit).
inline bool printFigureAtLeast(const std::string& name, double value, const char* unit, double limit,
                               const std::string& detail) {
  const bool met = value >= limit;
  std::printf("FIGURE %-52s = %10.4f %-6s [goal >= %g] %-6s (%s)\n", name.c_str(), value, unit, limit,
              met ? "met" : "MISSED", detail.c_str());
  std::fflush(stdout);
  return met;
}

// A figure without a goal, printed beside the others for context.
inline void printInfo(const std::string& name, double value, const char* unit, const std::string& detail) {
  std::printf("INFO   %-52s = %10.4f %-6s %s\n", name.c_str(), value, unit, detail.c_str());
  std::fflush(stdout);
}

// How a benchmark program ends (its exit status): every goal met, a goal
// missed, or a measure that could not be taken.
enum class Outcome { Met = 0, Missed = 1, Failed = 2 };
inline Outcome outcomeOf(bool met) { return met ? Outcome::Met : Outcome::Missed; }
inline Outcome worse(Outcome a, Outcome b) { return std::max(a, b); }
inline int exitStatus(Outcome outcome) { return static_cast<int>(outcome); }

inline std::string format(const char* pattern, double a, double b = 0, double c = 0) {
  char text[256];
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}

}  // namespace bench
