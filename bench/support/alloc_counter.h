// Counts heap allocations, on every thread: operator new, malloc (calloc and
// realloc too; every library's heap blocks, operator new's and SDL's
// included) and SDL_malloc (SDL and SDL_ttf, counted through
// SDL_SetMemoryFunctions). Linking bench_support replaces the global
// operator new and interposes malloc for the whole process.
#pragma once
#include <cstdint>

namespace bench {

// Installs the counting SDL memory functions; call first thing in main().
void countSdlAllocations();

struct HeapCounts {
  uint64_t news = 0;
  uint64_t mallocs = 0;
  uint64_t sdlMallocs = 0;
  static HeapCounts now();
  HeapCounts operator-(const HeapCounts& o) const {
    return {news - o.news, mallocs - o.mallocs, sdlMallocs - o.sdlMallocs};
  }
  // Blocks asked for by any route: every operator new and SDL_malloc ends in malloc.
  uint64_t any() const { return mallocs; }
};

// Counts heap blocks asked for by any route (malloc) while it is alive.
class AllocCounter {
 public:
  AllocCounter() : start_(HeapCounts::now().any()) {}
  uint64_t allocations() const { return HeapCounts::now().any() - start_; }

 private:
  uint64_t start_;
};

}  // namespace bench
