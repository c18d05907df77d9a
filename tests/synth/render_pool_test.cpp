#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "synth/render_pool.h"

namespace vorix {
namespace {

TEST(RenderPool, CountsTheCallingThreadAndDefaultsToAFewThreads) {
  EXPECT_EQ(RenderPool(1).Threads(), 1);
  EXPECT_EQ(RenderPool(0).Threads(), 1);
  EXPECT_EQ(RenderPool(3).Threads(), 3);
  EXPECT_GE(RenderPool::DefaultThreadCount(), 1);
  EXPECT_LE(RenderPool::DefaultThreadCount(), RenderPool::kMaxDefaultThreads);
  EXPECT_EQ(RenderPool().Threads(), RenderPool::DefaultThreadCount());
}

// Every task runs once; the caller hears, in order and on its own thread,
// how many tasks at the front are done, and they are.
TEST(RenderPool, RunsEveryTaskOnceAndTellsTheCallerTheFinishedFrontInOrder) {
  const std::thread::id caller = std::this_thread::get_id();
  for (const int threads : {1, 2, 3, 8}) {
    RenderPool pool(threads);
    for (const int count : {0, 1, 2, 7, 100}) {
      auto runs = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(count) + 1);
      std::vector<int> told;
      pool.Run(
          count, [&](int task) { runs[static_cast<std::size_t>(task)].fetch_add(1); },
          [&](int done) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            for (int task = 0; task < done; ++task) {
              ASSERT_EQ(runs[static_cast<std::size_t>(task)].load(), 1) << task << " of " << done;
            }
            told.push_back(done);
          });
      for (int task = 0; task < count; ++task) {
        EXPECT_EQ(runs[static_cast<std::size_t>(task)].load(), 1)
            << "task " << task << " of " << count << ", " << threads << " threads";
      }
      if (count == 0) {
        EXPECT_TRUE(told.empty());
        continue;
      }
      ASSERT_FALSE(told.empty());
      EXPECT_EQ(told.back(), count);
      for (std::size_t k = 1; k < told.size(); ++k) EXPECT_GT(told[k], told[k - 1]);
    }
  }
}

// Tasks that each wait for all the others can only finish when every thread
// of the pool takes one at the same time.
TEST(RenderPool, EveryThreadTakesPartInAJob) {
  for (const int threads : {2, 3, 8}) {
    RenderPool pool(threads);
    std::latch together(threads);
    std::atomic<int> done = 0;
    pool.Run(threads, [&](int) {
      together.arrive_and_wait();
      done.fetch_add(1);
    });
    EXPECT_EQ(done.load(), threads);
  }
}

// The threads sleep between jobs and wake for the next one, however quickly
// jobs follow one another.
TEST(RenderPool, RunsJobAfterJob) {
  RenderPool pool(4);
  std::atomic<long> sum = 0;
  for (int job = 0; job < 2000; ++job) {
    pool.Run(1 + job % 9, [&](int task) { sum.fetch_add(task + 1); });
  }
  long expected = 0;
  for (int job = 0; job < 2000; ++job) {
    const int count = 1 + job % 9;
    expected += count * (count + 1) / 2;
  }
  EXPECT_EQ(sum.load(), expected);
}

}  // namespace
}  // namespace vorix
