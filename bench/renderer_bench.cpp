// A full-length note with every row off, and with all fifteen rows on with
// varied Multiply and Divide, next to the literal transcription of the loop
// that the tests hold the renderer against.
#include <benchmark/benchmark.h>

#include <memory>

#include "reference_renderer.h"
#include "synth/renderer.h"

namespace vorix {
namespace {

template <void (*Render)(const Patch&, Sounds&, ModFactors&)>
void FullLengthNote(benchmark::State& state, const Patch& patch) {
  auto sounds = std::make_unique<Sounds>();
  sounds->noteLength = 44100;
  sounds->tones = {98, 86, 131};
  ModFactors factors;
  for (auto _ : state) {
    Render(patch, *sounds, factors);
    benchmark::DoNotOptimize(sounds->sampleBuffers);
  }
  state.SetItemsProcessed(state.iterations() * 44101);
}

void Renderer(const Patch& patch, Sounds& sounds, ModFactors& factors) {
  RenderNote(patch, sounds, factors);
}

void RendererAllRowsOff(benchmark::State& state) {
  FullLengthNote<Renderer>(state, Patch{});
}
void RendererAllRowsOn(benchmark::State& state) {
  FullLengthNote<Renderer>(state, testing::AllRowsOn());
}
void LiteralAllRowsOff(benchmark::State& state) {
  FullLengthNote<testing::ReferenceRenderNote>(state, Patch{});
}
void LiteralAllRowsOn(benchmark::State& state) {
  FullLengthNote<testing::ReferenceRenderNote>(state, testing::AllRowsOn());
}

BENCHMARK(RendererAllRowsOff)->Unit(benchmark::kMillisecond);
BENCHMARK(RendererAllRowsOn)->Unit(benchmark::kMillisecond);
BENCHMARK(LiteralAllRowsOff)->Unit(benchmark::kMillisecond);
BENCHMARK(LiteralAllRowsOn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorix
