/*
 * Keeps each untold notice in one 64-bit atomic word, so that both of its figures are swapped in
 * or taken out together and no thread can see one without the other.
 */
#include "audio/latency_change.h"

#include <algorithm>
#include <limits>

namespace vorix {

void PendingLatencyChange::Note(std::uint32_t fromFrames, std::uint32_t toFrames) {
  std::uint64_t pending = packed_.load(std::memory_order_acquire);
  std::uint64_t next = 0;
  do {
    // A change not yet taken keeps the figure it started from.
    const std::uint64_t start = pending != 0 ? pending >> 32 : fromFrames;
    // A failed exchange reloads `pending`, so the start is worked out again: notes of 512 to 1024
    // and 1024 to 2048 leave 512 to 2048, unless a take came between them.
    next = start << 32 | toFrames;
  } while (!packed_.compare_exchange_weak(pending, next, std::memory_order_acq_rel,
                                          std::memory_order_acquire));
}

std::optional<PendingLatencyChange::Change> PendingLatencyChange::Take() {
  // Reading and clearing are one step, so a change noted meanwhile stays for the next take.
  const std::uint64_t change = packed_.exchange(0, std::memory_order_acq_rel);
  const Change taken{.fromFrames = static_cast<std::uint32_t>(change >> 32),
                     .toFrames = static_cast<std::uint32_t>(change)};
  // Grown and back before the program looked: nothing the player hears.
  if (change == 0 || taken.fromFrames == taken.toFrames) return std::nullopt;
  return taken;
}

void PendingStall::Note(std::chrono::nanoseconds length, std::uint32_t frames) {
  // A stall of 0.4 ms counts as 1, since a length of 0 would be dropped below as no longer than an
  // empty word; the upper bound keeps the shift from losing bits.
  const auto milliseconds = static_cast<std::uint64_t>(std::clamp<std::int64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(length).count(), 1,
      std::numeric_limits<std::uint32_t>::max()));
  std::uint64_t pending = packed_.load(std::memory_order_acquire);
  std::uint64_t next = 0;
  do {
    if (pending >> 32 >= milliseconds) return;  // a longer one is waiting
    next = milliseconds << 32 | frames;
  } while (!packed_.compare_exchange_weak(pending, next, std::memory_order_acq_rel,
                                          std::memory_order_acquire));
}

std::optional<PendingStall::Stall> PendingStall::Take() {
  const std::uint64_t stall = packed_.exchange(0, std::memory_order_acq_rel);
  if (stall == 0) return std::nullopt;
  return Stall{.length = std::chrono::milliseconds(stall >> 32),
               .frames = static_cast<std::uint32_t>(stall)};
}

}  // namespace vorix
