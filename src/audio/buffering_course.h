#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorix {

// How the buffering of a stream of the program's own changes over a run,
// apart from the stream that asks the server for it: both the PulseAudio
// and the PipeWire stream take their decisions here. Every time is given
// by the caller (a monotonic clock's), so that each decision can be tried
// without waiting.
//
// The stream starts at the first of its steps. A late sign is a moment the
// stream waited longer than it should have: the server's request for sound
// came late, the stream ran dry, a cycle of the graph was missed or started
// late. The caller says how long the stream waited:
// - A wait longer than the largest step is a stall: the server (or the
//   whole machine) stopped, for longer than any buffering of the stream
//   could cover. The buffering stays as it is, and nothing of it counts as
//   lateness; the signs that follow while the server catches up, until a
//   quiet stretch has passed, belong to the same stall.
// - A shorter wait is lateness: the next step is taken, one per episode
//   (the signs that one late moment gives within an episode after the step
//   do not take another).
// - After a calm stretch with no lateness, one step back; each later step
//   back needs a calm stretch of its own. A step back that lateness follows
//   within the calm stretch was too soon: the calm stretch needed doubles,
//   up to the longest.
// A buffering the player named is kept as named; a stall is still told.
class BufferingCourse {
 public:
  using Duration = std::chrono::nanoseconds;

  // The figures, and why (tools/measure-key-latency and
  // tools/soak-sound-under-load measure what they give).
  struct Figures {
    // One late moment gives its signs within a few periods: an underflow
    // and the requests that fill the queue again, or the cycles a graph
    // catches up in. A quarter of a second covers them for the longest
    // queue (69.7 ms) and PipeWire's check every 100 ms, and lets a machine
    // still late after it take the next step soon.
    Duration episode = std::chrono::milliseconds(250);
    // A PipeWire graph catching up after its server stopped for 2 s ran
    // late now and then for 0.4 s after its first late cycle; a second
    // without a sign ends the stall.
    Duration afterStall = std::chrono::seconds(1);
    // Under a load that keeps the machine late (every core busy), the
    // stream was late again within seconds of each step; a minute-long
    // burst of work leaves the machine calm within a second of its end.
    // Half a minute without lateness is well past the first and soon after
    // the second; doubling up to 8 minutes costs a machine that is late
    // every so often at most one late moment per stretch, fewer and fewer.
    Duration calm = std::chrono::seconds(30);
    Duration longestCalm = std::chrono::minutes(8);
  };

  struct Decision {
    enum class Kind { None, Grow, Shrink, Stall };
    Kind kind = Kind::None;
    std::uint32_t fromFrames = 0;
    std::uint32_t toFrames = 0;
    Duration stalled{};  // for a stall, how long
    bool operator==(const Decision&) const = default;
  };

  // `steps` in frames, smallest first (at least one); `named` a buffering
  // the player named, in frames.
  BufferingCourse(std::span<const std::uint32_t> steps, std::optional<std::uint32_t> named,
                  Figures figures);
  BufferingCourse(std::span<const std::uint32_t> steps, std::optional<std::uint32_t> named)
      : BufferingCourse(steps, named, Figures{}) {}

  std::uint32_t frames() const { return named_ ? *named_ : steps_[step_]; }
  bool adapts() const { return !named_; }
  // Whether the buffering is larger than the stream's start.
  bool grown() const { return !named_ && step_ > 0; }
  // A wait at least this long is a stall: the largest step's, or the named
  // buffering's where that is larger.
  Duration stallAfter() const { return stallAfter_; }
  // The calm stretch the next step back needs.
  Duration calmNeeded() const { return calm_; }

  // A late sign at `now`, after the stream waited `waited`.
  Decision Late(Duration now, Duration waited);
  // A look at `now`, as often as the stream likes: one step back after a
  // calm stretch.
  Decision Look(Duration now);

 private:
  std::vector<std::uint32_t> steps_;
  std::optional<std::uint32_t> named_;
  Figures figures_;
  Duration stallAfter_;
  Duration calm_;
  std::size_t step_ = 0;
  std::optional<Duration> stallSign_;  // the last sign of the stall going on
  std::optional<Duration> grownAt_;
  std::optional<Duration> shrunkAt_;
  std::optional<Duration> calmSince_;  // the last lateness or change
};

// How long `frames` play at 44,100 a second.
BufferingCourse::Duration FramesDuration(std::uint32_t frames);

// "0.3 s", "12 ms": how long a stall lasted, in the program's words.
std::string StallDurationText(BufferingCourse::Duration stalled);

// What the error stream is told of a stall, with the buffering kept in the
// stream's own words ("17.4 ms").
std::string StallText(BufferingCourse::Duration stalled, const std::string& buffering);

}  // namespace vorix
