/*
 * Turns a latency in milliseconds into a bounded frame count.
 */
#include "audio/output_latency.h"

#include <algorithm>
#include <cmath>

#include "synth/sample_rate.h"

namespace vorix {

std::uint32_t NamedLatencyFrames(double milliseconds) {
  const double frames = std::nearbyint(milliseconds * SampleRate / 1000.0);
  // Negated so that NaN, which fails every such comparison, returns here too.
  if (!(frames >= kLeastNamedLatencyFrames)) return kLeastNamedLatencyFrames;
  // Capped before the cast, which is undefined for infinity.
  return static_cast<std::uint32_t>(std::min<double>(frames, kMostNamedLatencyFrames));
}

}  // namespace vorix
