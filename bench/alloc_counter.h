// Counts heap allocations made while an AllocCounter is alive. Include it in
// exactly one source of a benchmark program: it replaces operator new.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<uint64_t>& allocationCount() {
  static std::atomic<uint64_t> count{0};
  return count;
}

class AllocCounter {
 public:
  AllocCounter() : start_(allocationCount().load()) {}
  uint64_t allocations() const { return allocationCount().load() - start_; }

 private:
  uint64_t start_;
};

}  // namespace bench

void* operator new(std::size_t size) {
  bench::allocationCount().fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
