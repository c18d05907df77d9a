/*
 * Hands a change of buffering from one thread to another without a lock, by packing both frame
 * figures into one atomic value that noting merges into and taking empties.
 */
#include "audio/latency_change.h"

namespace vorix {

void PendingLatencyChange::Note(std::uint32_t fromFrames, std::uint32_t toFrames) {
  std::uint64_t pending = packed_.load(std::memory_order_acquire);
  std::uint64_t next = 0;
  // A failed exchange reloads the pending value, so each turn works out the start anew, also when
  // a take has just cleared it.
  do {
    // A change not yet taken keeps the figure it started from.
    const std::uint64_t start = pending != 0 ? pending >> 32 : fromFrames;
    // With 256 to 512 still waiting, noting 512 to 1024 stores 256 to 1024.
    next = start << 32 | toFrames;
  } while (!packed_.compare_exchange_weak(pending, next, std::memory_order_acq_rel,
                                          std::memory_order_acquire));
}

std::optional<PendingLatencyChange::Change> PendingLatencyChange::Take() {
  // Reading and clearing are one step, so a change noted at the same moment is either taken now or
  // kept for the next take.
  const std::uint64_t change = packed_.exchange(0, std::memory_order_acq_rel);
  if (change == 0) return std::nullopt;
  return Change{.fromFrames = static_cast<std::uint32_t>(change >> 32),
                .toFrames = static_cast<std::uint32_t>(change)};
}

}  // namespace vorix
