#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vorix {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;

// Rounds to the nearest integer, ties to even, and saturates at the ends of
// the 16-bit range (only oscillator 2's row "5" can reach them).
inline std::int16_t ToInt16(double x) {
  const double rounded = std::nearbyint(x);
  if (rounded >= 32767.0) return 32767;
  if (rounded <= -32768.0) return -32768;
  if (std::isnan(rounded)) return 0;
  return static_cast<std::int16_t>(rounded);
}

// A sum of voice samples as the output plays it: held at the 16-bit limits.
// The program's mix and the plug-in's both sum through it.
inline std::int16_t SaturatedSample(std::int32_t sum) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(
      sum, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

}  // namespace vorix
