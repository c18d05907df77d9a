#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "audio/sound_device.h"
#include "synth/patch.h"

namespace vorix {

// A sum of voice samples as the output plays it: held at the 16-bit limits.
inline std::int16_t SaturatedSample(std::int32_t sum) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(
      sum, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

// The second that the output plays for the switched-on oscillators: their
// voice buffers added sample by sample and saturated to 16 bits, 44,100
// samples; silence where no oscillator is on.
std::vector<std::int16_t> MixVoices(const SoundDevice& device, const Patch& patch);

}  // namespace vorix
