#pragma once

#include <array>
#include <cstdint>

#include "presets/preset_record.h"
#include "random_generator.h"
#include "settings.h"
#include "tone_model.h"

namespace vorix {

inline constexpr int kSampleBufferLength = 44101;  // indices 0..44100
using SampleBuffer = std::array<std::int16_t, kSampleBufferLength>;

// The synthesis state that lives for the whole run, besides the settings the
// controls hold. The program owns one of each and passes them by reference; a
// default-constructed pair is the state of a freshly started program.
struct Sounds {
  OscTones tones;
  std::int32_t noteLength = StartValue(kLengthSetting);  // in samples
  std::array<SampleBuffer, kOscillatorCount> sampleBuffers{};
  RandomGenerator random;
};

struct GlobalVar {
  ModFactors modFactors;
  PresetRecord presetRecord;  // empty until a preset is saved or read
};

}  // namespace vorix
