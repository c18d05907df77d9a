#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "audio/output_latency.h"

namespace vorix {

// How much sound the PulseAudio output keeps queued ahead of the speakers
// (the stream's target latency, in frames at 44,100 a second), and how that
// changes over a run. It starts at the first of the steps; each time the
// server reports that the stream ran dry, or nearly did (NearMissWatch), it
// takes the next step, and so on up to the last, never going back in the
// same run. A latency the player names is kept as named, whatever happens.
//
// The first step is 768 frames (17.4 ms). Asked as early requests of an
// eighth (PulseAudioQueueFor), it leaves 13.1 ms queued when the server
// asks for more, more than the 11.6 ms that 1024 frames left with the
// server's own split, and a key is heard sooner. With the server's split, a
// stream starting at 512 frames (5.8 ms left) lost frames of its first note
// in 5 of 8 runs of tools/check-sound-under-load with every core of a
// 15-core machine busy, before the first late turn could make it grow.
class PulseAudioBuffering {
 public:
  static constexpr std::array<std::uint32_t, 3> kSteps = {768, 1536, 3072};

  explicit PulseAudioBuffering(const OutputLatency& latency);

  std::uint32_t targetFrames() const { return target_; }
  bool adapts() const { return !named_; }
  // The stream ran dry: the next larger target, or nothing where the
  // buffering stays as it is (it was named, or is at the last step).
  std::optional<std::uint32_t> AfterUnderflow();

 private:
  bool named_ = false;
  std::size_t step_ = 0;
  std::uint32_t target_;
};

// How a target latency is asked of the server. The server asks for more
// each time `requestFrames` have played, and keeps the sink itself that far
// ahead; the rest of the target waits in the stream's queue. The smaller the
// request, the more of the target is left in the queue when the server asks,
// which is the time the program has to answer: with an eighth, three
// quarters of the target, where the server's own split of a target (half to
// the sink and to the requests) leaves half of it.
struct PulseAudioQueue {
  std::uint32_t requestFrames;
  std::uint32_t queueFrames;
};
PulseAudioQueue PulseAudioQueueFor(std::uint32_t targetFrames);

// Whether the server's requests show that the stream nearly ran dry. The
// server asks for what is missing from its queue, a request's worth at a
// time; a request for half the queue or more means that the queue was half
// empty before the program could answer, because its turn or the server's
// came late, and the next late turn may empty it. Requests while the queue
// fills up, at its start or after it grew, do not count.
class NearMissWatch {
 public:
  // The queue starts filling up to a new length.
  void Restart(std::uint32_t queueFrames) {
    queue_ = queueFrames;
    filling_ = queueFrames;
  }
  // A request for `frames`: true when it shows a near miss.
  bool Request(std::uint32_t frames) {
    if (filling_ > 0) {
      filling_ -= frames < filling_ ? frames : filling_;
      return false;
    }
    return std::uint64_t{frames} * 2 >= queue_;
  }

 private:
  std::uint32_t queue_ = 0;
  std::uint32_t filling_ = 0;
};

// What the error stream is told when the output took more buffering, with
// both figures in frames.
std::string PulseAudioLatencyChangeText(std::uint32_t fromFrames, std::uint32_t toFrames);

}  // namespace vorix
