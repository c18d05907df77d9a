#pragma once

#include "synth/patch.h"
#include "synth/program_state.h"

namespace vorix::testing {

// A literal, unoptimised transcription of the note loop: every value is
// recomputed for every oscillator and row at every sample, in the order the
// arithmetic is written. The real renderer must match it sample for sample.
void ReferenceRenderNote(const Patch& patch, Sounds& sounds, ModFactors& factors);

// Every row of every oscillator on, with Multiply and Divide varied across
// the rows, and three different envelopes.
Patch AllRowsOn();

// Every row of every oscillator on at its start values (Multiply and Divide
// 2), as a user switching them on gets them.
Patch EveryRowAtStartValues();

}  // namespace vorix::testing
