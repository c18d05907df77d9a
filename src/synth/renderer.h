#pragma once

#include <cstdint>
#include <functional>

#include "patch.h"
#include "program_state.h"

namespace vorix {

// Renders one note of all three oscillators into the sample buffers: indices
// 0..noteLength inclusive, at the pitches in sounds.tones, updating the
// modulator factors of the rows that are on and advancing the random
// generator. Higher indices keep what earlier notes left there. The patch
// supplies the envelopes and the modulator rows; its tone, detune, length and
// oscillator switches are not read.
//
// progress, when given, receives the progress bar's width in twips at coarse
// steps and always for the last sample, where it is (noteLength / 100) * 2.
using ProgressFn = std::function<void(float widthTwips)>;
void RenderNote(const Patch& patch, Sounds& sounds, GlobalVar& globalvar,
                const ProgressFn& progress = {});

// The envelope angle of sample i of a note of the given length, shared by the
// three oscillators, and an oscillator's envelope level from it: a rising
// quarter sine weighted by the balance and a falling quarter cosine weighted
// by EnvelopeScale minus it.
struct EnvelopeAngle {
  double sine;
  double cosine;
};
EnvelopeAngle EnvelopeAt(std::int32_t i, std::int32_t noteLength);
std::int16_t EnvelopeLevel(const EnvelopeAngle& angle, std::int32_t balance);

// The progress bar's width after sample i, in twips.
float ProgressWidth(int i);

// Samples between two progress reports.
inline constexpr int kProgressStep = 2205;

}  // namespace vorix
