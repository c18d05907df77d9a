#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace vorix {

// A change of a stream's buffering that the program has not been told yet.
// The stream notes each change as it makes it, on a thread of the sound
// server's connection; the program takes it once, on its own thread.
// Changes noted before it is taken are one change, from the figure the first
// started from to the last one's, as that is what the player hears changed.
// Neither side waits for the other.
class PendingLatencyChange {
 public:
  struct Change {
    std::uint32_t fromFrames = 0;
    std::uint32_t toFrames = 0;
    bool operator==(const Change&) const = default;
  };

  // The buffering went from `fromFrames` to `toFrames` (never zero).
  void Note(std::uint32_t fromFrames, std::uint32_t toFrames);
  // The change noted since the last take, or nothing; taking clears it.
  std::optional<Change> Take();

 private:
  // The figure the change started from in the upper half, the one it ends
  // at in the lower; zero when there is none.
  std::atomic<std::uint64_t> packed_{0};
  static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
};

}  // namespace vorix
