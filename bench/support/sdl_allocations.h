// Counts the heap blocks SDL and its libraries (SDL_image, SDL_ttf) ask for
// through SDL_malloc, SDL_calloc and SDL_realloc: the allocations that
// bench/support/alloc_counter.h (operator new) does not see.
#pragma once
#include <cstdint>

namespace bench {

// Installs the counting memory functions; call first thing in main().
void countSdlAllocations();
uint64_t sdlAllocations();

}  // namespace bench
