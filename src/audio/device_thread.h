#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace vorix {

// How long the caller of a device call waits for it; without a limit it waits
// until the call returns.
using WaitLimit = std::optional<std::chrono::milliseconds>;

// One thread of its own for the calls into a sound output, which may wait on
// a sound server without a bound (a server that is stopped answers nothing).
// Jobs run one at a time, in the order given. The caller of Run waits for its
// job at most the limit and goes on without it; the job still runs to its
// end, and the thread is busy until it has.
class DeviceThread {
 public:
  DeviceThread();
  // The thread ends once its jobs have run; the destructor waits for that at
  // most the limit given to SetEndLimit, then leaves the thread to end on its
  // own (whatever its jobs hold they must keep alive themselves).
  ~DeviceThread();
  DeviceThread(const DeviceThread&) = delete;
  DeviceThread& operator=(const DeviceThread&) = delete;

  // Runs the job and waits for it at most `limit`; true when it ended in
  // time.
  bool Run(std::function<void()> job, WaitLimit limit);
  // Queues the job behind the others without waiting for it.
  void Post(std::function<void()> job);
  // True when no job runs or waits.
  bool Idle() const;
  // When the job that runs now was taken; none while no job runs.
  std::optional<std::chrono::steady_clock::time_point> RunningSince() const;
  // Waits until no job runs or waits; for tests and the program's end.
  void WaitUntilIdle() const;
  // Waits until at least `count` jobs wait behind the one that runs; for
  // tests that need a job queued before the running one ends.
  void WaitUntilQueued(std::size_t count) const;
  void SetEndLimit(WaitLimit limit) { endLimit_ = limit; }

 private:
  struct Shared;
  static void Serve(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  WaitLimit endLimit_;
};

}  // namespace vorix
