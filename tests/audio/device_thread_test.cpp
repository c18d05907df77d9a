#include "audio/device_thread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vorix {
namespace {

using ::testing::ElementsAre;
using Clock = std::chrono::steady_clock;

// What a job and the test share: flags that jobs set and the test waits
// for, and gates the test opens for jobs that wait on them. Every wait is for
// a state, never for time.
class Board {
 public:
  void Set(int flag) {
    const std::lock_guard lock(mutex_);
    flags_.push_back(flag);
    changed_.notify_all();
  }
  bool IsSet(int flag) const {
    const std::lock_guard lock(mutex_);
    return std::find(flags_.begin(), flags_.end(), flag) != flags_.end();
  }
  void WaitFor(int flag) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock,
                  [&] { return std::find(flags_.begin(), flags_.end(), flag) != flags_.end(); });
  }
  std::vector<int> Flags() const {
    const std::lock_guard lock(mutex_);
    return flags_;
  }
  void Open(int gate) {
    const std::lock_guard lock(mutex_);
    open_.push_back(gate);
    changed_.notify_all();
  }
  void WaitAt(int gate) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return std::find(open_.begin(), open_.end(), gate) != open_.end(); });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<int> flags_;
  std::vector<int> open_;
};

// Flags the jobs set.
enum : int { kFirstStarted = 1, kFirstEnded, kSecondStarted, kSecondEnded, kRunReturned };
// Gates they wait at.
enum : int { kFirstGate = 1, kSecondGate };

// A job that says when it starts, waits at its gate and says when it ends.
std::function<void()> GatedJob(Board& board, int started, int gate, int ended) {
  return [&board, started, gate, ended] {
    board.Set(started);
    board.WaitAt(gate);
    board.Set(ended);
  };
}

TEST(DeviceThreadTest, RunsEachJobInTheOrderGivenWhetherPostedOrRun) {
  DeviceThread thread;
  std::vector<int> order;  // only the device thread writes it until the end
  thread.Post([&] { order.push_back(1); });
  EXPECT_TRUE(thread.Run([&] { order.push_back(2); }, std::nullopt));
  thread.Post([&] { order.push_back(3); });
  EXPECT_TRUE(thread.Run([&] { order.push_back(4); }, std::chrono::hours(1)));

  EXPECT_THAT(order, ElementsAre(1, 2, 3, 4));
  EXPECT_TRUE(thread.Idle());
}

TEST(DeviceThreadTest, ARunQueuedBehindARunningJobReturnsOnlyOnceItsOwnJobHasRun) {
  Board board;
  DeviceThread thread;
  thread.Post(GatedJob(board, kFirstStarted, kFirstGate, kFirstEnded));
  board.WaitFor(kFirstStarted);

  bool secondEndedAtReturn = false;
  std::thread caller([&] {
    EXPECT_TRUE(
        thread.Run(GatedJob(board, kSecondStarted, kSecondGate, kSecondEnded), std::nullopt));
    secondEndedAtReturn = board.IsSet(kSecondEnded);
    board.Set(kRunReturned);
  });
  // The second job must be queued behind the first, which still runs, when
  // the first ends.
  thread.WaitUntilQueued(1);
  board.Open(kFirstGate);
  board.WaitFor(kSecondStarted);
  // The caller was woken when the first job ended; it must still wait.
  EXPECT_FALSE(board.IsSet(kRunReturned));
  board.Open(kSecondGate);
  caller.join();

  EXPECT_TRUE(secondEndedAtReturn);
  EXPECT_THAT(board.Flags(),
              ElementsAre(kFirstStarted, kFirstEnded, kSecondStarted, kSecondEnded, kRunReturned));
}

// A caller that stops waiting is told so, and its job still runs to its end:
// here the job cannot end before the caller has returned.
TEST(DeviceThreadTest, ARunThatOutlastsItsLimitReturnsFalseAndItsJobStillRuns) {
  Board board;
  DeviceThread thread;
  thread.Post(GatedJob(board, kFirstStarted, kFirstGate, kFirstEnded));
  board.WaitFor(kFirstStarted);
  std::thread opener([&] {
    thread.WaitUntilQueued(1);
    board.Open(kFirstGate);
  });

  const bool inTime = thread.Run(
      [&] {
        board.Set(kSecondStarted);
        board.WaitAt(kSecondGate);
        board.Set(kSecondEnded);
      },
      std::chrono::milliseconds(0));
  opener.join();

  EXPECT_FALSE(inTime);
  EXPECT_FALSE(board.IsSet(kSecondEnded));
  board.Open(kSecondGate);
  thread.WaitUntilIdle();
  EXPECT_TRUE(board.IsSet(kSecondEnded));
}

TEST(DeviceThreadTest, IsIdleOnlyWhenNoJobRunsOrWaitsAndTellsSinceWhenTheRunningOneRuns) {
  Board board;
  DeviceThread thread;
  EXPECT_TRUE(thread.Idle());
  EXPECT_EQ(thread.RunningSince(), std::nullopt);

  const Clock::time_point beforeFirst = Clock::now();
  thread.Post(GatedJob(board, kFirstStarted, kFirstGate, kFirstEnded));
  thread.Post(GatedJob(board, kSecondStarted, kSecondGate, kSecondEnded));
  board.WaitFor(kFirstStarted);
  EXPECT_FALSE(thread.Idle());
  const std::optional<Clock::time_point> first = thread.RunningSince();
  ASSERT_TRUE(first.has_value());
  EXPECT_GE(*first, beforeFirst);
  EXPECT_LE(*first, Clock::now());

  // The second job's time is when it was taken, after the first had ended.
  const Clock::time_point firstReleased = Clock::now();
  board.Open(kFirstGate);
  board.WaitFor(kSecondStarted);
  EXPECT_FALSE(thread.Idle());
  const std::optional<Clock::time_point> second = thread.RunningSince();
  ASSERT_TRUE(second.has_value());
  EXPECT_GE(*second, firstReleased);

  board.Open(kSecondGate);
  thread.WaitUntilIdle();
  EXPECT_TRUE(thread.Idle());
  EXPECT_EQ(thread.RunningSince(), std::nullopt) << "a job that has ended no longer runs";
}

// What a job holds is let go on the device thread, where the job ran: a
// device's resources are released on the thread that made them.
TEST(DeviceThreadTest, WhatAJobHoldsIsReleasedOnTheDeviceThread) {
  struct Held {
    explicit Held(std::optional<std::thread::id>& releasedOn) : on(releasedOn) {}
    ~Held() { on = std::this_thread::get_id(); }
    std::optional<std::thread::id>& on;
  };
  std::optional<std::thread::id> ranOn;
  std::optional<std::thread::id> releasedOn;
  DeviceThread thread;
  auto held = std::make_shared<Held>(releasedOn);
  EXPECT_TRUE(thread.Run([&ranOn, held = std::move(held)] { ranOn = std::this_thread::get_id(); },
                         std::nullopt));

  ASSERT_TRUE(ranOn.has_value());
  EXPECT_NE(*ranOn, std::this_thread::get_id());
  EXPECT_EQ(releasedOn, ranOn);
}

TEST(DeviceThreadTest, EndsOnlyOnceEveryJobHasRunWithoutAnEndLimit) {
  Board board;
  auto ran = std::make_shared<std::vector<int>>();
  {
    // The opener is joined after the thread has ended.
    std::jthread opener;
    DeviceThread thread;
    thread.Post(GatedJob(board, kFirstStarted, kFirstGate, kFirstEnded));
    thread.Post([ran] { ran->push_back(2); });
    thread.Post([ran] { ran->push_back(3); });
    board.WaitFor(kFirstStarted);
    opener = std::jthread([&] { board.Open(kFirstGate); });
  }
  EXPECT_TRUE(board.IsSet(kFirstEnded));
  EXPECT_THAT(*ran, ElementsAre(2, 3));
}

// A thread whose job never ends (a stopped server) does not keep its owner:
// the owner leaves after the end limit, and the job ends later by itself,
// with what it keeps alive of its own.
TEST(DeviceThreadTest, WithAnEndLimitTheOwnerLeavesAThreadStillBusyToEndOnItsOwn) {
  auto board = std::make_shared<Board>();
  {
    DeviceThread thread;
    thread.SetEndLimit(std::chrono::milliseconds(0));
    thread.Post([board] { GatedJob(*board, kFirstStarted, kFirstGate, kFirstEnded)(); });
    thread.Post([board] { board->Set(kSecondEnded); });
    board->WaitFor(kFirstStarted);
  }
  EXPECT_FALSE(board->IsSet(kFirstEnded));
  board->Open(kFirstGate);
  // The jobs queued before the end still run.
  board->WaitFor(kSecondEnded);
  EXPECT_TRUE(board->IsSet(kFirstEnded));
}

}  // namespace
}  // namespace vorix
