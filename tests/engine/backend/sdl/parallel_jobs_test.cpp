#include "engine/backend/sdl/parallel_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using engine::ParallelJobs;

namespace {

// Every job of every batch runs exactly once, and run() returns only after
// the last: batches of no job, one, and more than there are threads, one
// after another on the same helpers.
TEST(ParallelJobsTest, RunsEachJobOnceAndReturnsWhenAllAreDone) {
  ParallelJobs jobs(3);
  EXPECT_GE(jobs.threads(), 1u);
  EXPECT_LE(jobs.threads(), 4u);
  for (size_t count : {0u, 1u, 2u, 7u, 200u, 3u}) {
    std::vector<std::atomic<int>> runs(count);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    jobs.run(count, [&](size_t i) {
      // Long enough that the helpers take some.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      ++runs[i];
      std::lock_guard<std::mutex> lock(mutex);
      threads.insert(std::this_thread::get_id());
    });
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << "job " << i << " of " << count;
    if (count >= 7 && jobs.threads() > 1) {
      EXPECT_GT(threads.size(), 1u) << count << " jobs ran on one thread";
    }
  }
}

// With no helper asked for, the caller runs them all.
TEST(ParallelJobsTest, WithoutHelpersTheCallerRunsEveryJob) {
  ParallelJobs jobs(0);
  EXPECT_EQ(jobs.threads(), 1u);
  const std::thread::id caller = std::this_thread::get_id();
  int runs = 0;
  jobs.run(5, [&](size_t) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    ++runs;
  });
  EXPECT_EQ(runs, 5);
}

}  // namespace
