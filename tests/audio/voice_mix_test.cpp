/*
 * Checks that MixVoices adds up the voices a patch switches on into one mix of 44100 samples. Each
 * case fills the three voices with constant samples through a device on a silent output, so a
 * single expected value holds for the whole mix.
 */
#include "audio/voice_mix.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "audio/silent_output.h"

namespace vorix {
namespace {

using ::testing::Each;

struct MixCase {
  const char* name;
  std::array<std::int16_t, 3> switches;
  std::array<std::int16_t, 3> levels;  // each voice's constant sample
  std::int16_t mixed;
};

class MixVoicesTest : public ::testing::TestWithParam<MixCase> {};

TEST_P(MixVoicesTest, AddsTheSwitchedOnVoicesSaturatingToSixteenBits) {
  const auto output = MakeSilentOutput();
  SoundDevice device(*output);
  ASSERT_TRUE(device.Initialisesound());
  Sounds sounds;
  // Fills the voices to their end; a shorter note would leave silence after it, and the mix would
  // not be constant.
  sounds.noteLength = 44100;
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    sounds.sampleBuffers[osc].fill(GetParam().levels[osc]);
  }
  ASSERT_TRUE(device.FillVoiceBuffers(sounds));
  Patch patch;
  patch.oscOn = GetParam().switches;

  const std::vector<std::int16_t> mix = MixVoices(device, patch);

  EXPECT_EQ(mix.size(), 44100u);
  EXPECT_THAT(mix, Each(GetParam().mixed));
}

// A switch of 2 adds nothing: 100 + 300 = 400. ClipsHigh reaches 40000 and is held at 32767. In
// the last case 32767 + 1 - 32768 is 0, whereas clipping after the second voice would give -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixVoicesTest,
    ::testing::Values(MixCase{"NoneOn", {0, 0, 0}, {100, 200, 300}, 0},
                      MixCase{"OneOn", {0, 1, 0}, {100, 200, 300}, 200},
                      MixCase{"GrayedCountsAsOff", {1, 2, 1}, {100, 200, 300}, 400},
                      MixCase{"AllOn", {1, 1, 1}, {100, -200, 300}, 200},
                      MixCase{"ClipsHigh", {1, 1, 0}, {30000, 10000, 0}, 32767},
                      MixCase{"ClipsLow", {1, 0, 1}, {-30000, 0, -10000}, -32768},
                      // The output saturates the total, not each partial sum.
                      MixCase{"SaturatesOnlyTheTotal", {1, 1, 1}, {32767, 1, -32768}, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MixVoicesTest, IsSilenceBeforeAnyVoiceExists) {
  const auto output = MakeSilentOutput();
  SoundDevice device(*output);
  EXPECT_THAT(MixVoices(device, Patch{}), Each(0));
  // Each also accepts an empty mix, so the length is checked separately.
  EXPECT_EQ(MixVoices(device, Patch{}).size(), 44100u);
}

}  // namespace
}  // namespace vorix
