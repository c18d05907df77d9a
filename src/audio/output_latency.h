#pragma once

#include <optional>

namespace vorix {

// How far ahead of the speakers a stream of the program's own keeps its
// sound. By default the output starts short and takes the next larger size
// the first time the machine is late for a period, never shrinking back in
// the same run; a player who has tuned the machine names the latency instead
// (vorix --latency MS), and it is kept as named.
struct OutputLatency {
  std::optional<double> milliseconds;
};

}  // namespace vorix
