/*
 * Gathers the samples of the oscillators that are on, then copies a lone voice or sums several and
 * saturates each total.
 */
#include "audio/voice_mix.h"

#include <algorithm>
#include <span>

namespace vorix {

std::vector<std::int16_t> MixVoices(const SoundDevice& device, const Patch& patch) {
  std::vector<std::span<const std::int16_t>> voices;
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    const VoiceBuffer* voice = device.Voice(osc);
    if (voice != nullptr && patch.OscillatorOn(osc)) voices.push_back(voice->Samples());
  }
  // Zero-filled, so a lone voice shorter than the mix ends in silence.
  std::vector<std::int16_t> mix(kVoiceBufferSamples, 0);
  if (voices.size() == 1) {  // nothing to add up
    std::copy_n(voices[0].begin(), std::min(voices[0].size(), mix.size()), mix.begin());
    return mix;
  }
  for (std::size_t i = 0; i < mix.size(); ++i) {
    // 32 bits keep 30000 + 10000 as 40000 until it is saturated.
    std::int32_t sum = 0;
    for (const std::span<const std::int16_t>& samples : voices) {
      if (i < samples.size()) sum += samples[i];
    }
    mix[i] = SaturatedSample(sum);
  }
  return mix;
}

}  // namespace vorix
