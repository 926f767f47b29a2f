// Settings of the C library's allocator that suit a game of large pictures.
#pragma once

namespace engine {

// Large blocks (decoded pictures, the renderer's scratch surfaces) are given
// back to the system when freed instead of staying in the heap, so resident
// memory follows what the textures really hold. Call once at start-up.
void tuneAllocatorForLargeBlocks();

}  // namespace engine
