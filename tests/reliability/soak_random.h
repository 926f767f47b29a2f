// The soak's one source of chance: SplitMix64, the same numbers for the
// same seed on every machine and compiler (unlike std's distributions).
#pragma once
#include <cstddef>
#include <cstdint>

namespace soak {

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}

  uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform over [0, count); 0 when count is 0.
  size_t below(size_t count) { return count == 0 ? 0 : static_cast<size_t>(next() % count); }
  // Uniform over [low, high).
  double between(double low, double high) {
    return low + (high - low) * (static_cast<double>(next() >> 11) / static_cast<double>(1ull << 53));
  }
  bool chance(double probability) { return between(0, 1) < probability; }

 private:
  uint64_t state_;
};

}  // namespace soak
