#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace vorix {

// A change of a stream's buffering that the program has not been told yet.
// The stream notes each change as it makes it, on a thread of the sound
// server's connection; the program takes it once, on its own thread.
// Changes noted before it is taken are one change, from the figure the first
// started from to the last one's, as that is what the player hears changed;
// changes that end where they started are none. Neither side waits for the
// other.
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

// A stall of the stream (the server or the machine stopped) that the
// program has not been told yet, noted and taken as a PendingLatencyChange
// is. Stalls noted before it is taken are told as the longest of them.
class PendingStall {
 public:
  struct Stall {
    std::chrono::milliseconds length{};
    std::uint32_t frames = 0;  // the buffering kept
    bool operator==(const Stall&) const = default;
  };

  void Note(std::chrono::nanoseconds length, std::uint32_t frames);
  std::optional<Stall> Take();

 private:
  // The milliseconds (at least 1) in the upper half, the frames in the
  // lower; zero when there is none.
  std::atomic<std::uint64_t> packed_{0};
};

}  // namespace vorix
