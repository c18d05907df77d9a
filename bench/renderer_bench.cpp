// The heaviest note — every row of every oscillator on, the longest length —
// rendered by the literal transcription of the loop that the tests hold the
// renderer against, by the renderer on one thread, and by the renderer on
// pools of 2, 4 and 8 threads, side by side in one run; the same for every
// row at its start values (Multiply and Divide 2, where rows share the most
// sines) and for every row off. The times are wall-clock: the pool's threads
// work while the calling thread waits.
#include <benchmark/benchmark.h>

#include <memory>

#include "reference_renderer.h"
#include "synth/render_pool.h"
#include "synth/renderer.h"

namespace vorix {
namespace {

template <typename Render>
void FullLengthNote(benchmark::State& state, const Patch& patch, const Render& render) {
  auto sounds = std::make_unique<Sounds>();
  sounds->noteLength = 44100;
  sounds->tones = {98, 86, 131};
  ModFactors factors;
  for (auto _ : state) {
    render(patch, *sounds, factors);
    benchmark::DoNotOptimize(sounds->sampleBuffers);
  }
  state.SetItemsProcessed(state.iterations() * 44101);
}

void Literal(benchmark::State& state, const Patch& patch) {
  FullLengthNote(state, patch, testing::ReferenceRenderNote);
}

// range(0) threads, the calling thread among them; 1 renders serially.
void Renderer(benchmark::State& state, const Patch& patch) {
  RenderPool pool(static_cast<int>(state.range(0)));
  FullLengthNote(state, patch, [&pool](const Patch& p, Sounds& sounds, ModFactors& factors) {
    RenderNote(p, sounds, factors, pool);
  });
}

void Register(const char* name, const Patch& patch) {
  const std::string prefix(name);
  benchmark::RegisterBenchmark((prefix + "/Literal").c_str(), Literal, patch)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark((prefix + "/Renderer").c_str(), Renderer, patch)
      ->ArgName("threads")
      ->Arg(1)
      ->Arg(2)
      ->Arg(4)
      ->Arg(8)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace
}  // namespace vorix

int main(int argc, char** argv) {
  vorix::Register("EveryRowVaried", vorix::testing::AllRowsOn());
  vorix::Register("EveryRowAtStartValues", vorix::testing::EveryRowAtStartValues());
  vorix::Register("EveryRowOff", vorix::Patch{});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
