/*
 * Passes the reason a stream stopped playing between threads, as a Status.
 */
#include "audio/stream_loss.h"

namespace vorix {

void StreamLoss::Lose(std::string reason) {
  {
    const std::lock_guard lock(mutex_);
    if (lost_.load()) return;
    reason_ = std::move(reason);
  }
  // Raised after the reason is stored, so a reader that sees the flag finds one.
  lost_.store(true, std::memory_order_release);
}

std::string StreamLoss::reason() const {
  const std::lock_guard lock(mutex_);
  return reason_;
}

Status StreamLoss::Connection() const {
  if (!lost()) return Status::Ok();
  return Status::Error(prefix_ + reason());
}

}  // namespace vorix
