/*
 * Checks how slider values become the three oscillator pitches, and covers note length, modulation
 * factors and start-up state. The pitch and length tests fill a Patch, call one change function on
 * separate state and compare the result, so each test stands alone.
 */
#include <gtest/gtest.h>

#include "synth/program_state.h"
#include "synth/tone_model.h"

namespace vorix {
namespace {

struct ToneCase {
  int tone, detune2, detune3;
  OscTones expected;
  std::array<std::string, 3> text;
};

class ToneRule : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneRule, ToneChangeSetsAllThreePitchesAndTheirText) {
  const ToneCase& c = GetParam();
  Patch patch;
  patch.tone = c.tone;
  patch.detune2 = c.detune2;
  patch.detune3 = c.detune3;
  OscTones tones;
  ToneChange(tones, patch);
  EXPECT_EQ(tones, c.expected);
  EXPECT_EQ(ShowTonesText(tones), c.text);
}

// The sums are not clamped at either end: tone 1 with detune2 -170 gives -169, and tone 5 with
// detune3 -6 gives -1.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ToneRule,
    ::testing::Values(ToneCase{98, 0, 0, {98, 98, 98}, {"98", "98", "98"}},
                      ToneCase{1, -170, 170, {1, -169, 171}, {"1", "-169", "171"}},
                      ToneCase{1000, -170, 170, {1000, 830, 1170}, {"1000", "830", "1170"}},
                      ToneCase{5, -5, -6, {5, 0, -1}, {"5", "0", "-1"}}));

TEST(ToneRule, DetuneChangesMoveOnlyTheirOwnPitch) {
  Patch patch;
  OscTones tones;  // 98, 98, 98
  patch.detune2 = -12;
  Detune2Change(tones, patch);
  EXPECT_EQ(tones, (OscTones{98, 86, 98}));
  patch.detune3 = 40;
  Detune3Change(tones, patch);
  // The second pitch keeps the 86 (98 - 12) set by the earlier call.
  EXPECT_EQ(tones, (OscTones{98, 86, 138}));
}

// A note recomputes the detuned pitches from the stored tone1, not from the
// tone slider.
TEST(ToneRule, NoteStartFollowsTheStoredToneNotTheSlider) {
  Patch patch;
  patch.tone = 500;
  patch.detune2 = 10;
  patch.detune3 = -20;
  // 65 + 10 = 75 and 65 - 20 = 45; working from the slider's 500 would give 510 and 480.
  OscTones tones{65, 0, 0};
  NoteStartTones(tones, patch);
  EXPECT_EQ(tones, (OscTones{65, 75, 45}));
}

TEST(NoteLength, FollowsItsSlider) {
  Patch patch;
  patch.noteLength = 100;
  std::int32_t noteLength = 22500;
  LengthChange(noteLength, patch);
  EXPECT_EQ(noteLength, 100);
}

TEST(ModFactors, ResetSetsAllFifteenToOne) {
  ModFactors factors;
  // Fresh factors are already 1.0, so they need other values for the reset to show.
  for (double& f : factors.factor) f = -0.25;
  factors.at(2, 4) = 7;
  ResetModFactors(factors);
  for (double f : factors.factor) EXPECT_EQ(f, 1.0);
}

TEST(ModFactors, RowsAreNumberedOscillatorByOscillator) {
  ModFactors factors;
  factors.at(1, 0) = 0.5;
  // Five factors per oscillator: 1 * 5 + 0 = 5, and below 2 * 5 + 4 = 14, the last.
  EXPECT_EQ(factors.factor[5], 0.5);
  factors.at(2, 4) = 0.25;
  EXPECT_EQ(factors.factor[14], 0.25);
}

TEST(ProgramState, FreshStateIsTheStartUpState) {
  const Sounds sounds;
  EXPECT_EQ(sounds.tones, (OscTones{98, 98, 98}));
  EXPECT_EQ(sounds.noteLength, 22500);
  for (const SampleBuffer& buffer : sounds.sampleBuffers) {
    for (std::int16_t sample : buffer) ASSERT_EQ(sample, 0);
  }
  for (double f : ModFactors{}.factor) EXPECT_EQ(f, 1.0);
  EXPECT_EQ(sounds.random, RandomGenerator());
}

}  // namespace
}  // namespace vorix
