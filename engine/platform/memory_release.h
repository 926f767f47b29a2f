// Gives memory back to the system on a thread of its own. Unmapping a
// picture-sized block, or trimming the C library's heap after textures
// went, costs the kernel a moment per page: several milliseconds for a
// screen's pictures, which no frame should wait for.
#pragma once
#include <cstddef>

namespace engine {

// The block, mapped with mmap, is unmapped soon.
void unmapLater(void* address, size_t bytes);
// The C library's heap gives its free pages back soon (glibc; elsewhere nothing).
void trimHeapLater();
// Blocks of a scaled picture's size and up are mapped from the system and
// go back to it as soon as they are freed. glibc otherwise raises the size
// it maps from after the first such block is freed, and from then on keeps
// them in its heap, where they stay resident after the picture has gone
// (glibc; elsewhere nothing). Called as the engine's services are made.
void mapLargeBlocks();
// Waits until everything handed over is back with the system: for
// measurements of resident memory.
void waitForMemoryRelease();

}  // namespace engine
