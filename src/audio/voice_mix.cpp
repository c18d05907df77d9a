#include "audio/voice_mix.h"

#include <algorithm>
#include <limits>

namespace vorix {

std::vector<std::int16_t> MixVoices(const SoundDevice& device, const Patch& patch) {
  std::vector<std::int32_t> sum(kVoiceBufferSamples, 0);
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    const VoiceBuffer* voice = device.Voice(osc);
    if (voice == nullptr || !patch.OscillatorOn(osc)) continue;
    const std::span<const std::int16_t> samples = voice->Samples();
    const std::size_t count = std::min(samples.size(), sum.size());
    for (std::size_t i = 0; i < count; ++i) sum[i] += samples[i];
  }
  std::vector<std::int16_t> mix(sum.size());
  std::transform(sum.begin(), sum.end(), mix.begin(), [](std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
  });
  return mix;
}

}  // namespace vorix
