#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "audio/output_latency.h"

namespace vorix {

// How much sound the PulseAudio output keeps queued ahead of the speakers
// (the stream's target length, in frames at 44,100 a second), and how that
// changes over a run. It starts at the first of the steps; each time the
// server reports that the stream ran dry, or nearly did (NearMissWatch), it
// takes the next step, and so on up to the last, never going back in the
// same run. A latency the player names is kept as named, whatever happens.
//
// The first step is 1024 frames (23.2 ms), not 512: with every core of a
// 15-core machine busy, a stream starting at 512 lost frames of its first
// note in 5 of 8 runs of tools/check-sound-under-load, before the first
// late turn of the server could make it grow (the server's own main thread,
// without real-time priority, is the one that comes late). Nothing lost weighs
// more than the 11.6 ms saved.
class PulseAudioBuffering {
 public:
  static constexpr std::array<std::uint32_t, 3> kSteps = {1024, 2048, 4096};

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

// Whether the server's requests show that the stream nearly ran dry. The
// server asks for what is missing up to the target, about a quarter of it
// at a time; a request for three quarters or more means that little was
// left, because the server's turn came late, and the next late turn may
// empty the stream. Requests while the stream fills up, at its start or
// after its target grew, do not count.
class NearMissWatch {
 public:
  // The stream starts filling up to a new target.
  void Restart(std::uint32_t targetFrames) {
    target_ = targetFrames;
    filling_ = targetFrames;
  }
  // A request for `frames`: true when it shows a near miss.
  bool Request(std::uint32_t frames) {
    if (filling_ > 0) {
      filling_ -= frames < filling_ ? frames : filling_;
      return false;
    }
    return std::uint64_t{frames} * 4 >= std::uint64_t{target_} * 3;
  }

 private:
  std::uint32_t target_ = 0;
  std::uint32_t filling_ = 0;
};

// What the error stream is told when the output took more buffering, with
// both figures in frames.
std::string PulseAudioLatencyChangeText(std::uint32_t fromFrames, std::uint32_t toFrames);

}  // namespace vorix
