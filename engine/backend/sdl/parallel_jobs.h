// A few threads kept for work that splits into independent jobs, such as
// scaling the pictures a screen's first frame needs: run() hands the jobs
// out to the helpers and the calling thread and returns once all are done.
// The helpers start with the pool, never in the middle of a frame (a thread
// started while another loads a library waits for that load). Where there
// are no threads, the calling thread runs every job.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/threads.h"

namespace engine {

// The software renderer scales a frame's new copies on this many helpers.
constexpr unsigned kScalingHelpers = 3;

class ParallelJobs {
 public:
  // One helper per spare core, up to `most`.
  explicit ParallelJobs(unsigned most);
  ~ParallelJobs();
  ParallelJobs(const ParallelJobs&) = delete;
  ParallelJobs& operator=(const ParallelJobs&) = delete;

  // Runs job(0) to job(count - 1), in no set order, each once.
  void run(size_t count, const std::function<void(size_t)>& job);
  // The threads run() uses: the helpers and the caller.
  unsigned threads() const { return static_cast<unsigned>(helpers_.size()) + 1; }

 private:
  void help();
  // Runs jobs of the current batch until none is left; called with the lock held.
  void takeJobs(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable wake_;  // the helpers: a batch or stop
  std::condition_variable done_;  // run(): the last job ended
  const std::function<void(size_t)>* job_ = nullptr;
  size_t count_ = 0;
  size_t next_ = 0;
  size_t finished_ = 0;
  uint64_t batch_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace engine
