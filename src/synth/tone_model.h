#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "patch.h"
#include "sample_rate.h"

namespace vorix {

// The sum of an envelope's start and end levels, and the envelope sliders' maximum.
inline constexpr std::int32_t EnvelopeScale = 1500;

// The three oscillator pitches in Hz. Oscillators 2 and 3 follow oscillator 1
// at their detune offsets; zero and negative pitches are used as they are.
struct OscTones {
  std::int16_t tone1 = static_cast<std::int16_t>(StartValue(kToneSetting));
  std::int16_t tone2 = tone1;
  std::int16_t tone3 = tone1;
  friend bool operator==(const OscTones&, const OscTones&) = default;
};

// The follow-ups of the tone sliders' value changes.
void ToneChange(OscTones& tones, const Patch& patch);     // VScroll1 moved
void Detune2Change(OscTones& tones, const Patch& patch);  // VScroll2 moved
void Detune3Change(OscTones& tones, const Patch& patch);  // VScroll3 moved
// At the start of a note, tone2 and tone3 follow the stored tone1.
void NoteStartTones(OscTones& tones, const Patch& patch);

// The texts of the three pitch read-outs: decimal, a minus sign where
// negative, no blank.
std::array<std::string, kOscillatorCount> ShowTonesText(const OscTones& tones);

// The note length in samples follows its slider.
void LengthChange(std::int32_t& noteLength, const Patch& patch);

// One factor per modulator row, oscillator 1 rows 0..4 first. A factor holds
// 1 after a reset, or what its row produced for the last sample rendered while
// the row was on; a row that is off leaves its factor alone.
struct ModFactors {
  std::array<double, kOscillatorCount* kRowsPerOscillator> factor = {1, 1, 1, 1, 1, 1, 1, 1,
                                                                     1, 1, 1, 1, 1, 1, 1};

  double& at(int osc, int row) { return factor[osc * kRowsPerOscillator + row]; }
  double at(int osc, int row) const { return factor[osc * kRowsPerOscillator + row]; }
  friend bool operator==(const ModFactors&, const ModFactors&) = default;
};

void ResetModFactors(ModFactors& factors);

}  // namespace vorix
