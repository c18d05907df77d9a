#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "synth/status.h"

namespace vorix {

// Why a stream of the program's own no longer plays: the first reason given
// is the one kept, as what follows a server that went away says less about
// it. Lose may be called on any thread; Connection costs next to nothing when
// nothing was lost.
class StreamLoss {
 public:
  // `prefix` goes before the reason in Connection ("PipeWire: ").
  explicit StreamLoss(std::string prefix = {}) : prefix_(std::move(prefix)) {}

  void Lose(std::string reason);
  bool lost() const { return lost_.load(std::memory_order_acquire); }
  std::string reason() const;
  // Ok, or the prefix and the reason.
  Status Connection() const;

 private:
  const std::string prefix_;
  std::atomic<bool> lost_{false};
  mutable std::mutex mutex_;
  std::string reason_;
};

}  // namespace vorix
