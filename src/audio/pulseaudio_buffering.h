#pragma once

#include <pulse/def.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "audio/buffering_course.h"
#include "audio/output_latency.h"

namespace vorix {

// How much sound the PulseAudio output keeps queued ahead of the speakers
// (the stream's target latency, in frames at 44,100 a second), and how that
// changes over a run: a BufferingCourse over these steps. It starts at the
// first; a late request or an underflow while the server runs takes the
// next, a stretch of calm goes one back; a server that asked for nothing
// for longer than the last step is a stall, and changes nothing. A latency
// the player names is kept as named, whatever happens.
//
// The first step is 768 frames (17.4 ms). Asked as early requests of an
// eighth (PulseAudioQueueFor), it leaves 13.1 ms queued when the server
// asks for more, more than the 11.6 ms that 1024 frames left with the
// server's own split, and a key is heard sooner. With the server's split, a
// stream starting at 512 frames (5.8 ms left) lost frames of its first note
// in 5 of 8 runs of tools/check-sound-under-load with every core of a
// 15-core machine busy, before the first late turn could make it grow.
inline constexpr std::array<std::uint32_t, 3> kPulseAudioSteps = {768, 1536, 3072};

BufferingCourse PulseAudioCourse(const OutputLatency& latency);

// The stream's samples: 16-bit stereo.
inline constexpr std::uint32_t kPulseAudioFrameBytes = 2 * sizeof(std::int16_t);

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

// The buffer attributes the stream is opened (or changed) with for a queue:
// its length and request size in bytes, and the server's own choice (-1)
// for the rest: the longest queue it allows, starting to play once the
// queue is full, and no recording.
pa_buffer_attr PulseAudioBufferAttributes(const PulseAudioQueue& queue);

// Watches the server's requests for signs that the stream nearly ran dry,
// and how long it waited. The server asks for what is missing from its
// queue, a request's worth at a time; a request for half the queue or more
// means that the queue was half empty before the program could answer,
// because its turn or the server's came late, and the next late turn may
// empty it. Requests while the queue fills up, at its start or after it
// changed or stalled, do not count. How long the stream waited is the
// longest time between two requests lately, or since the last one: a late
// turn of the program delays the requests it answers, a stopped server
// sends none. Lately, as a server that runs again may first ask for a
// little and only then report that the stream ran dry, a moment later.
class PulseAudioRequestWatch {
 public:
  using Duration = BufferingCourse::Duration;
  // How long a gap between requests counts for a sign after it.
  static constexpr Duration kLately = std::chrono::milliseconds(100);

  // The queue starts filling up to a new length at `now`.
  void Restart(std::uint32_t queueFrames, Duration now);
  // A request for `bytes` of sound, as the server gives it, at `now`: how
  // long the stream waited, when the request shows a near miss.
  std::optional<Duration> Request(std::size_t bytes, Duration now);
  // The stream ran dry at `now`: how long it waited.
  Duration Underflow(Duration now) const { return Waited(now); }

 private:
  Duration Waited(Duration now) const;

  std::uint32_t queue_ = 0;
  std::uint32_t filling_ = 0;
  Duration lastRequest_{};
  Duration longestGap_{};  // lately, ending at longestGapEnd_
  Duration longestGapEnd_{};
};

// What the error stream is told when the output took more buffering, or
// less again, with both figures in frames.
std::string PulseAudioLatencyChangeText(std::uint32_t fromFrames, std::uint32_t toFrames);
// ... and when it stalled, keeping `frames`.
std::string PulseAudioStallText(BufferingCourse::Duration stalled, std::uint32_t frames);

}  // namespace vorix
