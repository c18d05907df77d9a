// The frames of a latency a player names, which the PipeWire and the
// PulseAudio stream both keep.
#include "audio/output_latency.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vorix {
namespace {

TEST(OutputLatencyTest, ANamedLatencyIsTheNearestWholeFrameWithinWhatAServerCanPlay) {
  const struct {
    double milliseconds;
    std::uint32_t frames;
  } cases[] = {
      // The nearest whole frame at 44,100 a second.
      {2, 88},       // 88.2
      {5.8, 256},    // 255.78
      {10, 441},     // 441
      {10.01, 441},  // 441.44
      {11.6, 512},   // 511.56
      {23.2, 1023},  // 1023.12
      {200, 8820},
      // Below the least a server can keep fed, or no latency at all.
      {0.5, 88},
      {0, 88},
      {-3, 88},
      {std::numeric_limits<double>::quiet_NaN(), 88},
      {-std::numeric_limits<double>::infinity(), 88},
      // Above a second.
      {1000, 44100},
      {60000, 44100},
      {std::numeric_limits<double>::infinity(), 44100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NamedLatencyFrames(c.milliseconds), c.frames) << c.milliseconds << " ms";
  }
}

}  // namespace
}  // namespace vorix
