#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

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

// Where a block of samples of the three oscillators goes: out[osc][0] takes
// the block's first sample.
using NoteBlock = std::array<std::span<std::int16_t>, kOscillatorCount>;

// A note rendered a range of samples at a time, as it plays: the samples are
// those RenderNote makes, to the last bit, however the note is split. It
// allocates when it is made and never after, takes no lock and never waits,
// so that an audio thread can start and render notes with it.
class NoteStream {
 public:
  NoteStream();
  NoteStream(const NoteStream&) = delete;
  NoteStream& operator=(const NoteStream&) = delete;
  ~NoteStream();

  // Starts a note of noteLength samples (1..44,100) at the pitches in tones,
  // from the modulator factors and the random generator as they are before it.
  void Start(const Patch& patch, const OscTones& tones, std::int32_t noteLength,
             const ModFactors& factors, const RandomGenerator& random);
  std::int32_t NoteLength() const;

  // Samples [from, to) of the note (0 <= from <= to <= note length + 1) into
  // out, to - from of each oscillator. Ranges are cheapest in order: the
  // random row's generator runs over every sample, so a range that does not
  // start where the last ended makes it catch up from the note's start.
  void Render(std::int32_t from, std::int32_t to, const NoteBlock& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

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
