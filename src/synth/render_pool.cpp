#include "render_pool.h"

#include <algorithm>
#include <atomic>

namespace vorix {

struct RenderPool::Job {
  Job(const Task& taskToRun, int taskCount)
      : task(taskToRun), count(taskCount), done(static_cast<std::size_t>(taskCount), false) {}

  const Task& task;
  const int count;
  std::atomic<int> next{0};  // the next task to hand out
  std::vector<bool> done;    // under mutex_
  int workersInside = 0;     // workers inside the job, under mutex_
};

// Takes a job off the pool once no worker is inside it any more, also when
// the caller leaves early: the job lives on the caller's stack.
class RenderPool::JobRetirement {
 public:
  JobRetirement(RenderPool& pool, Job& job) : pool_(pool), job_(job) {}
  JobRetirement(const JobRetirement&) = delete;
  JobRetirement& operator=(const JobRetirement&) = delete;
  ~JobRetirement() {
    job_.next.store(job_.count);  // no task starts any more
    std::unique_lock lock(pool_.mutex_);
    pool_.taskDone_.wait(lock, [this] { return job_.workersInside == 0; });
    pool_.job_ = nullptr;
  }

 private:
  RenderPool& pool_;
  Job& job_;
};

int RenderPool::DefaultThreadCount() {
  const unsigned hardware = std::thread::hardware_concurrency();  // 0 when unknown
  return std::clamp(static_cast<int>(hardware), 1, kMaxDefaultThreads);
}

RenderPool::RenderPool(int threads) {
  const int workers = std::max(threads, 1) - 1;
  workers_.reserve(static_cast<std::size_t>(workers));
  for (int k = 0; k < workers; ++k) {
    workers_.emplace_back([this](const std::stop_token& stop) { Work(stop); });
  }
}

RenderPool::~RenderPool() {
  for (std::jthread& worker : workers_) worker.request_stop();
  workers_.clear();  // joins
}

void RenderPool::Work(const std::stop_token& stop) {
  std::uint64_t lastJob = 0;
  std::unique_lock lock(mutex_);
  while (jobPosted_.wait(lock, stop, [&] { return job_ != nullptr && jobNumber_ != lastJob; })) {
    lastJob = jobNumber_;
    Job& job = *job_;
    ++job.workersInside;
    lock.unlock();
    for (int task = job.next.fetch_add(1); task < job.count; task = job.next.fetch_add(1)) {
      job.task(task);
      lock.lock();
      job.done[static_cast<std::size_t>(task)] = true;
      lock.unlock();
      taskDone_.notify_one();
    }
    lock.lock();
    --job.workersInside;
    taskDone_.notify_one();  // only the caller waits on it
  }
}

void RenderPool::Run(int count, const Task& task, const Finished& finished) {
  if (count <= 0) return;
  Job job(task, count);
  // A single task is the caller's alone: no thread need wake for it.
  const bool shared = count > 1 && !workers_.empty();
  if (shared) {
    {
      const std::lock_guard lock(mutex_);
      job_ = &job;
      ++jobNumber_;
    }
    jobPosted_.notify_all();
  }
  const JobRetirement retirement(*this, job);

  int inOrder = 0;  // the tasks at the front that have all run
  const auto advance = [&] {
    const int before = inOrder;
    while (inOrder < count && job.done[static_cast<std::size_t>(inOrder)]) ++inOrder;
    return inOrder > before;
  };
  std::unique_lock lock(mutex_, std::defer_lock);
  for (int mine = job.next.fetch_add(1); mine < count; mine = job.next.fetch_add(1)) {
    task(mine);
    lock.lock();
    job.done[static_cast<std::size_t>(mine)] = true;
    const bool moved = advance();
    lock.unlock();
    if (moved && finished) finished(inOrder);
  }
  lock.lock();
  while (inOrder < count) {
    taskDone_.wait(lock, [&] { return advance(); });
    lock.unlock();
    if (finished) finished(inOrder);
    lock.lock();
  }
}

}  // namespace vorix
