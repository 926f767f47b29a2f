#include "engine/platform/allocator_tuning.h"

#include <cstdlib>  // brings in the C library's feature macros

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void tuneAllocatorForLargeBlocks() {
#if defined(__GLIBC__)
  // glibc's threshold otherwise grows with every large free, keeping freed
  // picture-sized blocks in the heap for good.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace engine
