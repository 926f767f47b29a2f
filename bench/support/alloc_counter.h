// Counts heap allocations made through operator new while an AllocCounter
// is alive. Linking bench_support replaces the global operator new.
#pragma once
#include <atomic>
#include <cstdint>

namespace bench {

std::atomic<uint64_t>& allocationCount();

class AllocCounter {
 public:
  AllocCounter() : start_(allocationCount().load()) {}
  uint64_t allocations() const { return allocationCount().load() - start_; }

 private:
  uint64_t start_;
};

}  // namespace bench
