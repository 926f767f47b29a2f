/*
 * Hands out job indices from one counter under a mutex that is released while a job runs. run()
 * publishes a batch, works on it beside the helpers, then waits for the last job to finish.
 */
#include "engine/backend/sdl/parallel_jobs.h"

#include <algorithm>

namespace engine {

ParallelJobs::ParallelJobs(unsigned most) {
  if (!kHasThreads) return;
  const unsigned count = std::min(spareCores(), most);
  for (unsigned i = 0; i < count; ++i) helpers_.emplace_back(&ParallelJobs::help, this);
}

ParallelJobs::~ParallelJobs() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void ParallelJobs::run(size_t count, const std::function<void(size_t)>& job) {
  if (count == 0) return;
  std::unique_lock<std::mutex> lock(mutex_);
  job_ = &job;
  count_ = count;
  next_ = 0;
  finished_ = 0;
  ++batch_;
  // A single job is left to the caller.
  if (count > 1) wake_.notify_all();
  takeJobs(lock);
  // With no index left, helpers may still be running theirs, and `job` must outlive them.
  done_.wait(lock, [&] { return finished_ == count_; });
  job_ = nullptr;
}

void ParallelJobs::takeJobs(std::unique_lock<std::mutex>& lock) {
  while (job_ && next_ < count_) {
    const size_t index = next_++;
    const std::function<void(size_t)>& job = *job_;
    lock.unlock();
    job(index);
    lock.lock();
    if (++finished_ == count_) done_.notify_all();
  }
}

void ParallelJobs::help() {
  std::unique_lock<std::mutex> lock(mutex_);
  uint64_t seen = 0;
  while (true) {
    // A helper waking after the batch ended finds job_ null and sleeps on.
    wake_.wait(lock, [&] { return stopping_ || (batch_ != seen && job_); });
    if (stopping_) return;
    seen = batch_;
    takeJobs(lock);
  }
}

}  // namespace engine
