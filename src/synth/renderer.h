#pragma once

#include <cstdint>
#include <functional>

#include "patch.h"
#include "program_state.h"

namespace vorix {

class RenderPool;

// Renders one note of all three oscillators into the sample buffers: indices
// 0..noteLength inclusive, at the pitches in sounds.tones, updating the
// modulator factors of the rows that are on and advancing the random
// generator. Higher indices keep what earlier notes left there. The patch
// supplies the envelopes and the modulator rows; its tone, detune, length and
// oscillator switches are not read.
//
// The samples are shared out in chunks among the pool's threads and the
// calling thread; every thread count gives the same samples, factors and
// generator, to the last bit. Without a pool the calling thread renders alone.
//
// progress, when given, is told on the calling thread, at coarse steps, which
// sample the render has reached, out of the note length: first 0, last the
// note length itself, once every sample is there.
using ProgressFn = std::function<void(std::int32_t sample, std::int32_t noteLength)>;
void RenderNote(const Patch& patch, Sounds& sounds, ModFactors& factors, RenderPool& pool,
                const ProgressFn& progress = {});
void RenderNote(const Patch& patch, Sounds& sounds, ModFactors& factors,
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

// Samples between two progress reports.
inline constexpr int kProgressStep = 2205;

}  // namespace vorix
