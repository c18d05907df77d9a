#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "audio/sound_device.h"
#include "synth/patch.h"

namespace vorix {

// Which oscillators sound together in a playback test.
struct VoicesCase {
  const char* name;
  std::array<std::int16_t, kOscillatorCount> oscOn;
};

inline void PrintTo(const VoicesCase& voices, std::ostream* out) {
  *out << voices.name;
}

// A case's name, for the name of its test.
inline std::string VoicesCaseName(const ::testing::TestParamInfo<VoicesCase>& voices) {
  return voices.param.name;
}

inline constexpr std::array<VoicesCase, 3> kVoicesCases = {
    VoicesCase{"FirstAndSecond", {1, 1, 0}},
    VoicesCase{"SecondAndThird", {0, 1, 1}},
    VoicesCase{"AllThree", {1, 1, 1}},
};

// The voices are detuned against each other and shaped differently, so that
// one started a period early or late, or dropped, changes the sum. The
// second oscillator's fifth row, floor(tan(V(pi))), drives its voice to full
// level near every pole of the tangent, where the voices add up past 16 bits
// and the sum must saturate rather than wrap.
inline Patch SaturatingPatch(const std::array<std::int16_t, kOscillatorCount>& oscOn) {
  Patch patch;
  patch.oscOn = oscOn;
  patch.detune2 = 37;
  patch.detune3 = 81;
  patch.envelope = {0, 700, 300};
  patch.rows[1][4].on = 1;
  return patch;
}

// How many samples of the switched-on voices add up past 16 bits, where the
// output has to saturate.
inline std::size_t SamplesPastSixteenBits(const SoundDevice& device, const Patch& patch) {
  std::vector<std::int32_t> sum(kVoiceBufferSamples, 0);
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    if (!patch.OscillatorOn(osc)) continue;
    const std::span<const std::int16_t> samples = device.Voice(osc)->Samples();
    for (std::size_t i = 0; i < samples.size() && i < sum.size(); ++i) sum[i] += samples[i];
  }
  return static_cast<std::size_t>(std::count_if(sum.begin(), sum.end(), [](std::int32_t s) {
    return s > std::numeric_limits<std::int16_t>::max() ||
           s < std::numeric_limits<std::int16_t>::min();
  }));
}

}  // namespace vorix
