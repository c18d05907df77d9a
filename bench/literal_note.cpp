// One full-length note with every row of every oscillator on, made by the
// literal transcription of the note loop on one thread, as a process of its
// own: what tools/measure-render holds a whole vorix-render run against.
// "varied" varies Multiply and Divide across the rows as the tests' patch
// with every row on does; otherwise every row keeps its start values.
#include <cstdio>
#include <cstring>
#include <memory>

#include "reference_renderer.h"

int main(int argc, char** argv) {
  const bool varied = argc > 1 && std::strcmp(argv[1], "varied") == 0;
  const vorix::Patch patch =
      varied ? vorix::testing::AllRowsOn() : vorix::testing::EveryRowAtStartValues();
  auto sounds = std::make_unique<vorix::Sounds>();
  sounds->noteLength = 44100;
  vorix::ModFactors factors;
  vorix::testing::ReferenceRenderNote(patch, *sounds, factors);
  // The note's last sample, so that none of the work can be left out.
  std::printf("%d\n", sounds->sampleBuffers[0][44100]);
  return 0;
}
