/*
 * Queues blocks for a single worker thread, which releases them in the order they were handed
 * over, a heap trim taking its turn among them. The first block starts the thread, and waitIdle()
 * returns once the queue is empty and no release is running. Without threads the caller does the
 * work at once.
 */
#include "engine/platform/memory_release.h"

#include <sys/mman.h>

#include <condition_variable>
#include <cstdlib>  // the C library's feature macros
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/threads.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {
namespace {

void release(void* address, size_t bytes) {
  if (address) {
    munmap(address, bytes);
  } else {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
  }
}

class Releaser {
 public:
  void add(void* address, size_t bytes) {
    if (!kHasThreads) {
      release(address, bytes);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      blocks_.push_back({address, bytes});
      // Checked under the lock, so two callers cannot both start a worker.
      if (!worker_.joinable()) worker_ = std::thread(&Releaser::run, this);
    }
    wake_.notify_one();
  }

  void waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [&] { return blocks_.empty() && !busy_; });
  }

 private:
  struct Block {
    void* address;  // null: trim the heap
    size_t bytes;
  };

  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The loop has no exit, so the Releaser must outlive it: destroying a joinable std::thread
    // terminates the process.
    while (true) {
      wake_.wait(lock, [&] { return !blocks_.empty(); });
      const Block block = blocks_.front();
      blocks_.pop_front();
      busy_ = true;
      // Released outside the lock, so add() need not wait for munmap; busy_ covers the block that
      // has left the queue but is still mapped.
      lock.unlock();
      release(block.address, block.bytes);
      lock.lock();
      busy_ = false;
      idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Block> blocks_;
  bool busy_ = false;
  std::thread worker_;
};

Releaser& releaser() {
  // Never destroyed: blocks may still be handed over while statics go.
  static Releaser* instance = new Releaser();
  return *instance;
}

}  // namespace

void unmapLater(void* address, size_t bytes) { releaser().add(address, bytes); }

void trimHeapLater() { releaser().add(nullptr, 0); }

void mapLargeBlocks() {
#if defined(__GLIBC__)
  // glibc's own starting size, fixed so that it no longer grows.
  constexpr int kMappedFrom = 128 << 10;
  mallopt(M_MMAP_THRESHOLD, kMappedFrom);
#endif
}

void waitForMemoryRelease() { releaser().waitIdle(); }

}  // namespace engine
