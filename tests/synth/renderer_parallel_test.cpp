// The renderer shares a note out among threads and shares one sine among
// rows whose angles are the same to the last bit. Neither may change a bit:
// every thread count must leave the samples, the factors and the generator
// exactly as the renderer on one thread and the literal loop leave them, on
// a fresh start and after an earlier note.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "reference_renderer.h"
#include "synth/render_pool.h"
#include "synth/renderer.h"

namespace vorix {
namespace {

struct NoteCase {
  std::string name;
  Patch patch;
  OscTones tones;
};

void PrintTo(const NoteCase& note, std::ostream* os) {
  *os << note.name;
}

// Rows as (oscillator, row, Multiply, Divide), all switched on.
Patch WithRows(std::initializer_list<std::tuple<int, int, int, int>> rows) {
  Patch patch;
  patch.envelope = {300, 1100, 1500};
  for (auto [osc, row, multiply, divide] : rows) patch.rows[osc][row] = {1, multiply, divide};
  return patch;
}

std::vector<NoteCase> Cases() {
  return {
      {"start_up", Patch{}, {98, 98, 98}},
      {"every_row_at_start_values", testing::EveryRowAtStartValues(), {98, 98, 98}},
      {"every_row_at_start_values_detuned", testing::EveryRowAtStartValues(), {146, 0, -24}},
      {"every_row_varied", testing::AllRowsOn(), {277, 107, 447}},
      {"random_row_alone", WithRows({{1, 2, 3, 5}}), {164, 150, 180}},
      // V(2 pi) with M = D = 2 is T1 itself.
      {"random_row_on_t1", WithRows({{1, 2, 2, 2}}), {98, 98, 98}},
      {"random_row_under_floor_rows",
       WithRows({{1, 0, 3, 2}, {1, 2, 5, 7}, {1, 3, 4, 9}}),
       {220, 233, 98}},
      {"floor_rows",
       WithRows({{0, 0, 5, 3}, {0, 3, 5, 3}, {1, 0, 7, 2}, {1, 3, 1, 1}}),
       {123, 110, 130}},
      {"tan_rows", WithRows({{0, 2, 9, 4}, {0, 4, 3, 11}, {1, 4, 16, 1}}), {1000, 1170, 830}},
      {"negative_and_zero_pitches", testing::AllRowsOn(), {1, 0, -169}},
      // S with M = D = 1 is T1, on every oscillator's sine rows.
      {"rows_at_one_one",
       WithRows({{0, 0, 1, 1}, {0, 4, 1, 1}, {1, 3, 1, 1}, {2, 3, 1, 1}}),
       {261, 261, 230}},
      // V with (M, D) and (2M, 2D), and (4M, 4D).
      {"divided_pairs",
       WithRows({{2, 0, 3, 5}, {2, 1, 6, 10}, {2, 2, 4, 4}, {2, 4, 16, 16}}),
       {196, 185, 207}},
      // V(2 pi) with (M, D) and V(pi) with (2M, D); V with D = 1 and T1.
      {"two_pi_and_pi",
       WithRows({{0, 1, 6, 4}, {0, 2, 3, 4}, {1, 1, 2, 1}, {1, 4, 2, 1}}),
       {87, 92, 77}},
      // S with (2M, D) and (M, 2D); S with (1, 2) and a carrier at twice tone1.
      {"scaled_pairs", WithRows({{0, 4, 4, 3}, {2, 3, 2, 6}, {0, 0, 1, 2}}), {98, 196, 49}},
      {"grayed_rows",
       [] {
         Patch patch = testing::AllRowsOn();
         for (auto& rows : patch.rows) rows[2].on = 2;
         return patch;
       }(),
       {65, 69, 73}},
  };
}

// Around the chunks the renderer shares out: one sample short of one, one
// past it, and lengths that leave a part chunk at the end.
constexpr std::int32_t kLengths[] = {100, 101, 511, 512, 2205, 22500, 44100};
constexpr int kThreadCounts[] = {1, 2, 3, 8};

// The state a note leaves behind.
struct NoteState {
  std::unique_ptr<Sounds> sounds = std::make_unique<Sounds>();
  ModFactors factors;

  NoteState() = default;
  NoteState(const NoteState& other)
      : sounds(std::make_unique<Sounds>(*other.sounds)), factors(other.factors) {}
};

void ExpectSame(const NoteState& got, const NoteState& want, const std::string& what) {
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    for (int i = 0; i < kSampleBufferLength; ++i) {
      ASSERT_EQ(got.sounds->sampleBuffers[osc][i], want.sounds->sampleBuffers[osc][i])
          << what << ": oscillator " << osc + 1 << ", sample " << i;
    }
  }
  for (int k = 0; k < kModRowCount; ++k) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.factors.factor[k]),
              std::bit_cast<std::uint64_t>(want.factors.factor[k]))
        << what << ": factor " << k << ", " << got.factors.factor[k] << " against "
        << want.factors.factor[k];
  }
  EXPECT_EQ(got.sounds->random, want.sounds->random) << what;
}

// A program that has made notes before: its buffers hold an earlier, longer
// note, its generator has moved on and rows that are off now left factors.
NoteState AfterAnEarlierNote() {
  NoteState state;
  state.sounds->noteLength = 44100;
  state.sounds->tones = {130, 116, 155};
  state.sounds->random.Rnd(-0.375);
  testing::ReferenceRenderNote(testing::AllRowsOn(), *state.sounds, state.factors);
  return state;
}

class ParallelRender : public ::testing::TestWithParam<NoteCase> {};

TEST_P(ParallelRender, EveryThreadCountMatchesTheSerialRendererAndTheLiteralLoop) {
  const NoteCase& note = GetParam();
  std::vector<std::unique_ptr<RenderPool>> pools;
  for (const int threads : kThreadCounts) pools.push_back(std::make_unique<RenderPool>(threads));

  const NoteState fresh;
  const NoteState earlier = AfterAnEarlierNote();
  for (const auto& [start, startName] : {std::pair{&fresh, "fresh"}, {&earlier, "after a note"}}) {
    for (const std::int32_t length : kLengths) {
      const std::string what = std::string(startName) + ", length " + std::to_string(length);
      NoteState literal(*start);
      literal.sounds->tones = note.tones;
      literal.sounds->noteLength = length;
      NoteState serial(literal);
      const NoteState before(literal);
      testing::ReferenceRenderNote(note.patch, *literal.sounds, literal.factors);
      RenderNote(note.patch, *serial.sounds, serial.factors);
      ExpectSame(serial, literal, what + ", serial");
      for (const auto& pool : pools) {
        NoteState parallel(before);
        RenderNote(note.patch, *parallel.sounds, parallel.factors, *pool);
        ExpectSame(parallel, literal, what + ", " + std::to_string(pool->Threads()) + " threads");
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Patches, ParallelRender, ::testing::ValuesIn(Cases()),
                         [](const auto& test) { return test.param.name; });

// The bar is drawn from the progress reports, so they come on the thread that
// asked for the note, in order, up to the last sample, and each comes once the
// samples before the one it names are there.
TEST(ParallelRenderProgress, ReportsComeOnTheCallingThreadInOrderOnceTheSamplesAreThere) {
  constexpr std::int16_t kNotWritten = 0x7777;  // beyond any sample of oscillator 3
  const std::thread::id caller = std::this_thread::get_id();
  for (const int threads : {1, 8}) {
    RenderPool pool(threads);
    for (const std::int32_t length : kLengths) {
      NoteState state;
      state.sounds->noteLength = length;
      const SampleBuffer& osc3 = state.sounds->sampleBuffers[2];
      state.sounds->sampleBuffers[2].fill(kNotWritten);
      std::vector<std::int32_t> samples;
      RenderNote(testing::AllRowsOn(), *state.sounds, state.factors, pool,
                 [&](std::int32_t sample, std::int32_t noteLength) {
                   EXPECT_EQ(std::this_thread::get_id(), caller);
                   EXPECT_EQ(noteLength, length);
                   const std::int32_t there = sample == length ? length + 1 : sample;
                   for (std::int32_t i = 0; i < there; ++i) {
                     ASSERT_NE(osc3[i], kNotWritten) << "reported " << sample << ", sample " << i;
                   }
                   samples.push_back(sample);
                 });
      ASSERT_FALSE(samples.empty()) << length;
      EXPECT_EQ(samples.front(), 0) << length;
      EXPECT_EQ(samples.back(), length) << length;
      EXPECT_LE(samples.size(), 25u) << length;
      for (std::size_t k = 1; k < samples.size(); ++k) EXPECT_GT(samples[k], samples[k - 1]);
    }
  }
}

}  // namespace
}  // namespace vorix
