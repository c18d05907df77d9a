#include "tone_model.h"

namespace vorix {
namespace {

// The detune sum is formed in 32 bits and stored in 16; with the sliders'
// ranges it always lies in -169..1170.
std::int16_t Detuned(std::int16_t tone1, std::int32_t detune) {
  return static_cast<std::int16_t>(detune + tone1);
}

}  // namespace

void ToneChange(OscTones& tones, const Patch& patch) {
  tones.tone1 = static_cast<std::int16_t>(patch.tone);
  NoteStartTones(tones, patch);
}

void Detune2Change(OscTones& tones, const Patch& patch) {
  tones.tone2 = Detuned(tones.tone1, patch.detune2);
}

void Detune3Change(OscTones& tones, const Patch& patch) {
  tones.tone3 = Detuned(tones.tone1, patch.detune3);
}

void NoteStartTones(OscTones& tones, const Patch& patch) {
  Detune2Change(tones, patch);
  Detune3Change(tones, patch);
}

std::array<std::string, kOscillatorCount> ShowTonesText(const OscTones& tones) {
  return {std::to_string(tones.tone1), std::to_string(tones.tone2), std::to_string(tones.tone3)};
}

void LengthChange(std::int32_t& noteLength, const Patch& patch) {
  noteLength = patch.noteLength;
}

void ResetModFactors(ModFactors& factors) {
  factors.factor.fill(1.0);
}

}  // namespace vorix
