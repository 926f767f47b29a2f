#include "bench/support/sdl_allocations.h"

#include <SDL.h>

#include <atomic>

namespace bench {
namespace {

std::atomic<uint64_t> counted{0};
SDL_malloc_func realMalloc;
SDL_calloc_func realCalloc;
SDL_realloc_func realRealloc;
SDL_free_func realFree;

void* countedMalloc(size_t size) {
  counted.fetch_add(1, std::memory_order_relaxed);
  return realMalloc(size);
}
void* countedCalloc(size_t count, size_t size) {
  counted.fetch_add(1, std::memory_order_relaxed);
  return realCalloc(count, size);
}
void* countedRealloc(void* block, size_t size) {
  counted.fetch_add(1, std::memory_order_relaxed);
  return realRealloc(block, size);
}

}  // namespace

void countSdlAllocations() {
  SDL_GetMemoryFunctions(&realMalloc, &realCalloc, &realRealloc, &realFree);
  SDL_SetMemoryFunctions(countedMalloc, countedCalloc, countedRealloc, realFree);
}

uint64_t sdlAllocations() { return counted.load(); }

}  // namespace bench
