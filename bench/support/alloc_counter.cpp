// The counting operator new. Kept out of line: a body the compiler can see
// next to malloc/free makes GCC warn about mismatched new and delete.
#include "bench/support/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace bench {

std::atomic<uint64_t>& allocationCount() {
  static std::atomic<uint64_t> count{0};
  return count;
}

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
