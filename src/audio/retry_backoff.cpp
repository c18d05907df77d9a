/*
 * Spaces out attempts to open an output: Failed records the time and outputs seen, and Due
 * compares them with the present ones.
 */
#include "audio/retry_backoff.h"

#include <algorithm>
#include <utility>

#include "audio/desktop_sound_outputs.h"

namespace vorix {

RetryBackoff::RetryBackoff()
    : RetryBackoff(Sources{.now = [] { return Clock::now(); }, .outputs = DesktopSoundOutputs}) {}

RetryBackoff::RetryBackoff(Sources sources) : sources_(std::move(sources)) {}

bool RetryBackoff::Due() const {
  if (!failedAt_) return true;
  if (sources_.now() - *failedAt_ >= wait_) return true;
  return sources_.outputs() != outputsAtFailure_;
}

void RetryBackoff::Failed() {
  std::string outputs = sources_.outputs();
  // Repeated failures with unchanged outputs wait 500, 1000, 2000, 4000, then 8000 ms; failedAt_
  // must still hold the earlier failure here.
  wait_ =
      failedAt_ && outputs == outputsAtFailure_ ? std::min(2 * wait_, kLongestWait) : kFirstWait;
  failedAt_ = sources_.now();
  outputsAtFailure_ = std::move(outputs);
}

void RetryBackoff::Succeeded() {
  // outputsAtFailure_ can stay stale, as its readers check failedAt_ first.
  failedAt_.reset();
  wait_ = kFirstWait;
}

}  // namespace vorix
