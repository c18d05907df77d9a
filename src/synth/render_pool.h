#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace vorix {

// A few threads, started once, that share out the chunks of one job with the
// thread that runs it. The owner keeps it for as long as it makes notes; the
// threads sleep between jobs and are stopped and joined when it goes.
class RenderPool {
 public:
  // The hardware's threads, but no more than a note's chunks can keep busy.
  static constexpr int kMaxDefaultThreads = 8;
  static int DefaultThreadCount();

  // threads counts the calling thread: 1 starts no thread and runs every
  // job on the caller alone.
  explicit RenderPool(int threads = DefaultThreadCount());
  RenderPool(const RenderPool&) = delete;
  RenderPool& operator=(const RenderPool&) = delete;
  ~RenderPool();

  int Threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Runs task(0) .. task(count - 1), each once, on the pool's threads and the
  // calling thread together, and returns when all have run. Each time the
  // first n tasks have all run, finished(n) is told so on the calling thread,
  // n growing to count. Only one job runs at a time; the tasks must not throw.
  using Task = std::function<void(int task)>;
  using Finished = std::function<void(int tasksDone)>;
  void Run(int count, const Task& task, const Finished& finished = {});

 private:
  struct Job;
  class JobRetirement;

  void Work(const std::stop_token& stop);

  std::mutex mutex_;
  std::condition_variable_any jobPosted_;  // the workers wait for a job
  std::condition_variable taskDone_;       // the caller waits for the tasks
  Job* job_ = nullptr;                     // the job running, under mutex_
  std::uint64_t jobNumber_ = 0;            // counts the jobs posted, under mutex_
  // Last: the threads are stopped and joined before the rest goes.
  std::vector<std::jthread> workers_;
};

}  // namespace vorix
