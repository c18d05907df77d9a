#pragma once

#include <array>
#include <cstdint>

#include "random_generator.h"
#include "settings.h"
#include "tone_model.h"

namespace vorix {

inline constexpr int kSampleBufferLength = SampleRate + 1;  // indices 0..44100
using SampleBuffer = std::array<std::int16_t, kSampleBufferLength>;

// The synthesis state that lives for the whole run, besides the settings the
// controls hold and the modulator factors. The program owns one and passes it
// by reference; a default-constructed one is the state of a freshly started
// program.
struct Sounds {
  OscTones tones;
  std::int32_t noteLength = StartValue(kLengthSetting);  // in samples
  std::array<SampleBuffer, kOscillatorCount> sampleBuffers{};
  RandomGenerator random;
};

}  // namespace vorix
