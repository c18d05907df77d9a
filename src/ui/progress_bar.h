#pragma once

#include <cstdint>

namespace vorix {

// The progress bar's width in twips once the render has reached a sample:
// 2 twips per 100 samples, so 450 after a note of 22,500 samples.
inline float ProgressBarWidth(std::int32_t sample) {
  return static_cast<float>((static_cast<double>(sample) / 100.0) * 2.0);
}

}  // namespace vorix
