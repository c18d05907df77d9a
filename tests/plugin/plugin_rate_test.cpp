// At rates other than 44,100 Hz the note is converted as it plays: it must
// still start on its note-on frame, at its pitch, and last as long, and be
// the program's mix converted, to the end of the converter's filter.
#include <gtest/gtest.h>
#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "lv2_host.h"
#include "plugin/plugin_controls.h"
#include "plugin/plugin_ports.h"
#include "rendered_mix.h"
#include "synth/sample_rate.h"

namespace vorix {
namespace {

using testing::Lv2Instance;
using testing::Lv2World;
using testing::NoteOnAt;
using testing::RenderedMix;

struct RateCase {
  double rate;
  std::uint32_t block;
};

void PrintTo(const RateCase& test, std::ostream* os) {
  *os << test.rate << " Hz in blocks of " << test.block;
}

class PluginRate : public ::testing::TestWithParam<RateCase> {};

// Where the output crosses zero upwards or downwards, in frames, between two
// frames of opposite signs.
std::vector<double> ZeroCrossings(const std::vector<float>& out, std::size_t from, std::size_t to) {
  std::vector<double> crossings;
  for (std::size_t i = from + 1; i < to; ++i) {
    const float a = out[i - 1];
    const float b = out[i];
    if ((a < 0.0f && b >= 0.0f) || (a >= 0.0f && b < 0.0f)) {
      crossings.push_back(static_cast<double>(i - 1) + a / (a - b));
    }
  }
  return crossings;
}

TEST_P(PluginRate, NoteStartsOnItsFrameAtItsPitchAndLength) {
  const auto [rate, block] = GetParam();
  Lv2World world;
  ASSERT_NE(world.Plugin(), nullptr);
  Lv2Instance instance(world, rate);
  ASSERT_TRUE(instance.ok()) << "the instrument refused the rate " << rate;
  // Oscillator 1 alone at 440 Hz, its level never below half, for half a second.
  instance.SetControl(PortSymbol(EnvelopeSetting(0)), 750);
  instance.SetControl(PortSymbol(kLengthSetting), 22050);
  const std::int64_t noteFrame = 1000;
  const auto played =
      instance.Play(static_cast<std::int64_t>(rate), {NoteOnAt(noteFrame, 69)}, {block});

  for (std::int64_t i = 0; i < noteFrame; ++i) {
    ASSERT_EQ(played[static_cast<std::size_t>(i)], 0.0f) << "sound before the note, frame " << i;
  }
  // The carrier is sin(2 pi 440 t): it crosses zero at t = k / 880 s from the
  // note-on frame, the first half of the note at least, without delay.
  const double framesPerCrossing = rate / 880.0;
  const auto noteEnd = static_cast<std::size_t>(noteFrame) + static_cast<std::size_t>(rate / 2);
  const std::vector<double> crossings =
      ZeroCrossings(played, static_cast<std::size_t>(noteFrame) + 2, noteEnd - 8);
  ASSERT_GE(crossings.size(), 430u);
  EXPECT_LE(crossings.size(), 440u);
  for (const double at : crossings) {
    const double k = std::round((at - static_cast<double>(noteFrame)) / framesPerCrossing);
    ASSERT_NEAR(at, static_cast<double>(noteFrame) + k * framesPerCrossing, 0.25)
        << "crossing " << k << " at " << rate << " Hz";
  }
  // The note ends half a second after it starts (the last loud frame may be
  // up to a tenth of a half period early, where the sine passes zero), and
  // its filter rings out soon: within 300 frames, or 70 samples of the note
  // at the highest rates.
  std::size_t last = 0;
  for (std::size_t i = 0; i < played.size(); ++i) {
    if (std::fabs(played[i]) > 0.005f) last = i;
  }
  EXPECT_NEAR(static_cast<double>(last), static_cast<double>(noteEnd), framesPerCrossing / 10 + 4);
  const auto ringsOut = static_cast<std::size_t>(std::max(300.0, 70.0 * rate / SampleRate));
  for (std::size_t i = noteEnd + ringsOut; i < played.size(); ++i) {
    ASSERT_EQ(played[i], 0.0f) << "sound after the note, frame " << i;
  }
}

// vorix-render's mix of the note, followed by silence, through the
// plug-in's converter at once.
std::vector<float> ConvertedMix(const SettingValues& settings, int note, double rate) {
  std::vector<float> mix = RenderedMix(settings, note);
  EXPECT_FALSE(mix.empty());
  mix.resize(mix.size() + 4096, 0.0f);
  const double ratio = rate / SampleRate;
  std::vector<float> converted(static_cast<std::size_t>(static_cast<double>(mix.size()) * ratio));
  SRC_DATA data{};
  data.data_in = mix.data();
  data.input_frames = static_cast<long>(mix.size());
  data.data_out = converted.data();
  data.output_frames = static_cast<long>(converted.size());
  data.src_ratio = ratio;
  EXPECT_EQ(src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 1), 0);
  converted.resize(static_cast<std::size_t>(data.output_frames_gen));
  return converted;
}

// Each note converted as it plays is the program's mix converted whole, up
// to where the converter's filter has rung out after the note's last
// sample, or to the next note: a note cut off where its wave is far from
// zero rings on for a while after its end, and that tail is part of the
// note; a note that comes while another plays starts as afresh.
TEST_P(PluginRate, EachNoteIsItsMixConvertedWholeItsFilterTailIncluded) {
  const auto [rate, block] = GetParam();
  Lv2World world;
  ASSERT_NE(world.Plugin(), nullptr);
  Lv2Instance instance(world, rate);
  ASSERT_TRUE(instance.ok()) << "the instrument refused the rate " << rate;
  SettingValues settings = StartValues();
  settings[EnvelopeSetting(0)] = 750;
  settings[kLengthSetting] = 22030;  // 219.8 periods of 440 Hz: cut near a peak
  for (const SettingId id : kControlSettings) {
    instance.SetControl(PortSymbol(id), static_cast<float>(settings[id]));
  }
  instance.SetControl(PlayControlOf(PlayControl::Voices).symbol, 1.0f);  // each note cuts the last
  const double ratio = rate / SampleRate;
  const auto noteEnd = static_cast<std::size_t>(std::ceil(22030 * ratio));
  // The first note plays out, the second is cut short by the third.
  const struct {
    std::size_t frame;
    int note;
  } notes[] = {{1000, 69}, {1000 + noteEnd + 400, 76}, {1000 + 2 * noteEnd, 62}};
  const std::size_t frames = notes[2].frame + noteEnd + 400;
  std::vector<testing::MidiAt> sent;
  for (const auto& note : notes) {
    sent.push_back(NoteOnAt(static_cast<std::int64_t>(note.frame), note.note));
  }
  const std::vector<float> played = instance.Play(static_cast<std::int64_t>(frames), sent, {block});
  ASSERT_EQ(played.size(), frames);

  std::vector<float> expected(frames, 0.0f);
  for (std::size_t n = 0; n < std::size(notes); ++n) {
    const std::vector<float> converted = ConvertedMix(settings, notes[n].note, rate);
    const std::size_t until = n + 1 < std::size(notes) ? notes[n + 1].frame : frames;
    for (std::size_t i = notes[n].frame; i < until && i - notes[n].frame < converted.size(); ++i) {
      expected[i] = converted[i - notes[n].frame];
    }
  }
  for (std::size_t i = 0; i < frames; ++i) {
    ASSERT_NEAR(played[i], expected[i], 1e-6) << "frame " << i;
  }
  // What the test holds: the filter does ring after the first note.
  float rings = 0.0f;
  for (std::size_t i = notes[0].frame + noteEnd; i < notes[1].frame; ++i) {
    rings = std::max(rings, std::fabs(expected[i]));
  }
  EXPECT_GT(rings, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Rates, PluginRate,
                         ::testing::Values(RateCase{48000, 64}, RateCase{48000, 1},
                                           RateCase{88200, 1024}, RateCase{96000, 300},
                                           RateCase{192000, 8192}, RateCase{22050, 64},
                                           RateCase{384000, 1}, RateCase{8000, 1}),
                         [](const auto& test) {
                           return std::to_string(static_cast<int>(test.param.rate)) + "_in_" +
                                  std::to_string(test.param.block);
                         });

}  // namespace
}  // namespace vorix
