#pragma once

#include <cstdint>
#include <vector>

#include "audio/sound_device.h"
#include "synth/patch.h"
#include "synth/sample_math.h"

namespace vorix {

// The second that the output plays for the switched-on oscillators: their
// voice buffers added sample by sample and saturated to 16 bits, 44,100
// samples; silence where no oscillator is on.
std::vector<std::int16_t> MixVoices(const SoundDevice& device, const Patch& patch);

}  // namespace vorix
