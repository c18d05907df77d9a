#include "audio/device_thread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace vorix {

// What the thread and its owner share; the thread holds it too, so that a
// thread left to end on its own still has it.
struct DeviceThread::Shared {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::deque<std::function<void()>> jobs;
  bool running = false;                                  // a job has been taken and has not ended
  std::chrono::steady_clock::time_point runningSince{};  // when it was taken
  bool ending = false;
  bool ended = false;
  unsigned long long finished = 0;  // jobs that have ended, counted

  bool IdleLocked() const { return jobs.empty() && !running; }
};

DeviceThread::DeviceThread() : shared_(std::make_shared<Shared>()) {
  std::thread([shared = shared_] { Serve(shared); }).detach();
}

DeviceThread::~DeviceThread() {
  std::unique_lock lock(shared_->mutex);
  shared_->ending = true;
  shared_->changed.notify_all();
  const auto ended = [this] { return shared_->ended; };
  if (endLimit_) {
    shared_->changed.wait_for(lock, *endLimit_, ended);
  } else {
    shared_->changed.wait(lock, ended);
  }
}

bool DeviceThread::Run(std::function<void()> job, WaitLimit limit) {
  std::unique_lock lock(shared_->mutex);
  shared_->jobs.push_back(std::move(job));
  // The job ends once every job queued before it and itself have ended.
  const unsigned long long done =
      shared_->finished + shared_->jobs.size() + (shared_->running ? 1 : 0);
  shared_->changed.notify_all();
  const auto ended = [this, done] { return shared_->finished >= done; };
  if (!limit) {
    shared_->changed.wait(lock, ended);
    return true;
  }
  return shared_->changed.wait_for(lock, *limit, ended);
}

void DeviceThread::Post(std::function<void()> job) {
  const std::lock_guard lock(shared_->mutex);
  shared_->jobs.push_back(std::move(job));
  shared_->changed.notify_all();
}

bool DeviceThread::Idle() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->IdleLocked();
}

std::optional<std::chrono::steady_clock::time_point> DeviceThread::RunningSince() const {
  const std::lock_guard lock(shared_->mutex);
  if (!shared_->running) return std::nullopt;
  return shared_->runningSince;
}

void DeviceThread::WaitUntilIdle() const {
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait(lock, [this] { return shared_->IdleLocked(); });
}

void DeviceThread::WaitUntilQueued(std::size_t count) const {
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait(lock, [this, count] { return shared_->jobs.size() >= count; });
}

void DeviceThread::Serve(const std::shared_ptr<Shared>& shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->changed.wait(lock, [&] { return !shared->jobs.empty() || shared->ending; });
    if (shared->jobs.empty()) break;
    std::function<void()> job = std::move(shared->jobs.front());
    shared->jobs.pop_front();
    shared->running = true;
    shared->runningSince = std::chrono::steady_clock::now();
    lock.unlock();
    job();
    job = nullptr;  // whatever the job held goes on this thread
    lock.lock();
    shared->running = false;
    ++shared->finished;
    shared->changed.notify_all();
  }
  shared->ended = true;
  shared->changed.notify_all();
}

}  // namespace vorix
