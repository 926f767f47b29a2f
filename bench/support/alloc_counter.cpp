// The counting operator new, malloc and SDL memory functions. Kept out of
// line: a body the compiler can see next to malloc/free makes GCC warn
// about mismatched new and delete.
#include "bench/support/alloc_counter.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <new>

extern "C" {
// The allocator entry points of glibc itself. The malloc family defined below forwards to them, as
// calling std::malloc there would recurse without end.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
}

namespace bench {
namespace {

// Constant-initialised, so calls that arrive before main() already count correctly.
std::atomic<uint64_t> newCount{0};
std::atomic<uint64_t> mallocCount{0};
std::atomic<uint64_t> sdlCount{0};
SDL_malloc_func realMalloc;
SDL_calloc_func realCalloc;
SDL_realloc_func realRealloc;
SDL_free_func realFree;

void* countedSdlMalloc(size_t size) {
  sdlCount.fetch_add(1, std::memory_order_relaxed);
  return realMalloc(size);
}
void* countedSdlCalloc(size_t count, size_t size) {
  sdlCount.fetch_add(1, std::memory_order_relaxed);
  return realCalloc(count, size);
}
void* countedSdlRealloc(void* block, size_t size) {
  sdlCount.fetch_add(1, std::memory_order_relaxed);
  return realRealloc(block, size);
}

}  // namespace

// Call it once: a second call would save the counting functions as the real ones, and they would
// then call themselves.
void countSdlAllocations() {
  SDL_GetMemoryFunctions(&realMalloc, &realCalloc, &realRealloc, &realFree);
  SDL_SetMemoryFunctions(countedSdlMalloc, countedSdlCalloc, countedSdlRealloc, realFree);
}

// Three separate loads, not one snapshot: other threads may allocate between them.
HeapCounts HeapCounts::now() { return {newCount.load(), mallocCount.load(), sdlCount.load()}; }

}  // namespace bench

extern "C" {
void* malloc(size_t size) {
  bench::mallocCount.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  bench::mallocCount.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
  bench::mallocCount.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(block, size);
}
}

// One call raises both newCount and mallocCount, since std::malloc lands in the counting malloc
// above. Size 0 asks for one byte, so a null result can only mean failure.
void* operator new(std::size_t size) {
  bench::newCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single form, which does the counting, so an array is not counted twice.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
