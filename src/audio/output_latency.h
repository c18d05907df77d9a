#pragma once

#include <cstdint>
#include <optional>

namespace vorix {

// How far ahead of the speakers a stream of the program's own keeps its
// sound. By default the output starts short, takes the next larger size when
// the machine is late for a period, and steps back after a calm stretch (a
// stalled server is neither; see audio/buffering_course.h); a player who has
// tuned the machine names the latency instead (vorix --latency MS), and it is
// kept as named.
struct OutputLatency {
  std::optional<double> milliseconds;
};

// The range a named latency is held to, in frames at 44,100 a second: below
// it a server cannot keep a stream fed at all; above it a key would be heard
// a second late.
inline constexpr std::uint32_t kLeastNamedLatencyFrames = 88;
inline constexpr std::uint32_t kMostNamedLatencyFrames = 44100;

// The frames of a named latency: the nearest whole number (ties to even),
// held to that range. A latency that is no number, or a negative one, is the
// least there is.
std::uint32_t NamedLatencyFrames(double milliseconds);

}  // namespace vorix
