// The instrument as a musician plays it in a host, through the tests' lilv
// host: notes that overlap are the exact sum of their mixes; the voice
// limit, velocity, level, note-off fades, All Notes Off and All Sound Off,
// a transport that stops, pitch bend and activate() act as their controls
// say, at every block size, without a step a listener would hear as a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "lv2_host.h"
#include "patch_controls.h"
#include "plugin/plugin_controls.h"
#include "plugin/plugin_ports.h"
#include "rendered_mix.h"
#include "synth/sample_rate.h"

namespace vorix {
namespace {

using testing::Lv2Instance;
using testing::Lv2World;
using testing::MidiAt;
using testing::NoteOnAt;
using testing::RenderedMix;
using testing::SetPatch;

constexpr std::int64_t kSecond = SampleRate;
// A 2 ms fade at 44,100 Hz: how a note gives way and ends on All Sound Off.
constexpr std::int64_t kQuickFade = 89;
const std::vector<std::vector<std::uint32_t>> kBlockSizes = {{1}, {64}, {1000}, {8192}, {7, 300}};

MidiAt NoteOffAt(std::int64_t frame, int note) {
  return {frame, 0x80, static_cast<std::uint8_t>(note), 64};
}
MidiAt ControllerAt(std::int64_t frame, int controller) {
  return {frame, 0xB0, static_cast<std::uint8_t>(controller), 0};
}
MidiAt BendAt(std::int64_t frame, int wheel) {
  return {frame, 0xE0, static_cast<std::uint8_t>(wheel & 0x7F),
          static_cast<std::uint8_t>(wheel >> 7)};
}

std::string Symbol(PlayControl control) {
  return std::string(PlayControlOf(control).symbol);
}

// Oscillator 1 alone at its pitch, its level never below half, a second
// long: a plain sine to count the pitch of and to fade.
SettingValues Sine() {
  SettingValues settings = StartValues();
  settings[EnvelopeSetting(0)] = 750;
  settings[kLengthSetting] = 44100;
  return settings;
}

SettingValues RandomRow() {
  SettingValues settings = StartValues();
  settings[OscSwitchSetting(0)] = 0;
  settings[OscSwitchSetting(1)] = 1;
  settings[RowSwitchSetting(1, 2)] = 1;
  settings[MultiplySetting(1, 2)] = 3;
  settings[DivideSetting(1, 2)] = 5;
  settings[EnvelopeSetting(1)] = 1100;
  return settings;
}

// The note's mix added to the output from its frame on, scaled.
void AddNote(std::vector<float>& out, std::int64_t frame, const std::vector<float>& mix,
             float gain = 1.0f) {
  for (std::size_t i = 0; i < mix.size() && frame + static_cast<std::int64_t>(i) <
                                                static_cast<std::int64_t>(out.size());
       ++i) {
    out[static_cast<std::size_t>(frame) + i] += mix[i] * gain;
  }
}

std::int64_t FirstDifference(const std::vector<float>& a, const std::vector<float>& b,
                             std::int64_t from = 0, std::int64_t to = -1) {
  if (a.size() != b.size()) return 0;
  if (to < 0) to = static_cast<std::int64_t>(a.size());
  for (std::int64_t i = from; i < to; ++i) {
    if (a[static_cast<std::size_t>(i)] != b[static_cast<std::size_t>(i)]) return i;
  }
  return -1;
}

float Peak(const std::vector<float>& out, std::int64_t from, std::int64_t to) {
  float peak = 0.0f;
  for (std::int64_t i = from; i < to; ++i) {
    peak = std::max(peak, std::fabs(out[static_cast<std::size_t>(i)]));
  }
  return peak;
}

// The largest step from one frame to the next.
float LargestStep(const std::vector<float>& out, std::int64_t from, std::int64_t to) {
  float step = 0.0f;
  for (std::int64_t i = std::max<std::int64_t>(from, 1); i < to; ++i) {
    step = std::max(
        step, std::fabs(out[static_cast<std::size_t>(i)] - out[static_cast<std::size_t>(i - 1)]));
  }
  return step;
}

struct Host {
  explicit Host(double rate = SampleRate) : instance(world, rate) {
    EXPECT_NE(world.Plugin(), nullptr) << "no instrument in " VORIX_LV2_PATH;
    EXPECT_TRUE(instance.ok());
  }
  Lv2World world;
  Lv2Instance instance;
};

// Chords and notes that ring into the next are the exact sum of their mixes.
struct ChordCase {
  std::string name;
  SettingValues settings;
  std::vector<MidiAt> notes;
};

void PrintTo(const ChordCase& chord, std::ostream* os) {
  *os << chord.name;
}

class PluginChord : public ::testing::TestWithParam<ChordCase> {};

TEST_P(PluginChord, IsTheSumOfItsNotes) {
  const ChordCase& chord = GetParam();
  const std::int64_t frames = chord.notes.back().frame + kSecond + 100;
  std::vector<float> expected(static_cast<std::size_t>(frames), 0.0f);
  for (const MidiAt& note : chord.notes) {
    AddNote(expected, note.frame, RenderedMix(chord.settings, note.data1));
  }
  for (const auto& blocks : kBlockSizes) {
    Host host;
    SetPatch(host.instance, chord.settings);
    EXPECT_EQ(FirstDifference(host.instance.Play(frames, chord.notes, blocks), expected), -1)
        << "in blocks of " << blocks[0];
  }
}

std::vector<ChordCase> ChordCases() {
  std::vector<MidiAt> sixteen;
  sixteen.reserve(16);
  for (int n = 0; n < 16; ++n) sixteen.push_back(NoteOnAt(100 + 37 * n, 36 + 3 * n));
  return {
      {"two_on_one_frame", StartValues(), {NoteOnAt(0, 57), NoteOnAt(0, 45)}},
      {"heaviest_overlapping",
       testing::HeaviestSettings(),
       {NoteOnAt(10, 60), NoteOnAt(3000, 50), NoteOnAt(3001, 64)}},
      {"the_same_note_over_itself_with_the_random_row",
       RandomRow(),
       {NoteOnAt(64, 57), NoteOnAt(5000, 57)}},
      {"sixteen_voices", Sine(), sixteen},
  };
}

INSTANTIATE_TEST_SUITE_P(Chords, PluginChord, ::testing::ValuesIn(ChordCases()),
                         [](const auto& test) { return test.param.name; });

// Beyond the voice limit the oldest note fades out in 2 ms: from then on
// the output is the sum of the others, and the fade makes no step larger
// than the notes' own.
TEST(PluginPlay, BeyondTheVoiceLimitTheOldestFadesOut) {
  const SettingValues settings = Sine();
  const std::vector<MidiAt> notes = {NoteOnAt(0, 45), NoteOnAt(2000, 52), NoteOnAt(4000, 57)};
  const std::int64_t frames = 4000 + kSecond;
  std::vector<float> others(static_cast<std::size_t>(frames), 0.0f);
  AddNote(others, 2000, RenderedMix(settings, 52));
  AddNote(others, 4000, RenderedMix(settings, 57));
  std::vector<float> all = others;
  AddNote(all, 0, RenderedMix(settings, 45));
  for (const auto& blocks : kBlockSizes) {
    Host host;
    SetPatch(host.instance, settings);
    host.instance.SetControl(Symbol(PlayControl::Voices), 2);
    const std::vector<float> played = host.instance.Play(frames, notes, blocks);
    SCOPED_TRACE("in blocks of " + std::to_string(blocks[0]));
    EXPECT_EQ(FirstDifference(played, all, 0, 4000), -1);
    EXPECT_EQ(FirstDifference(played, others, 4000 + kQuickFade, frames), -1);
    EXPECT_LE(LargestStep(played, 3990, 4000 + kQuickFade),
              LargestStep(all, 3990, 4000 + kQuickFade) + 1.0f / kQuickFade);
  }
}

// Velocity scales the note by 1 - s + s * velocity / 127 at sensitivity s.
TEST(PluginPlay, VelocitySensitivityScalesTheNote) {
  const SettingValues settings = StartValues();
  const std::vector<float> mix = RenderedMix(settings, 60);
  const struct {
    float sensitivity;
    int velocity;
    double gain;
  } cases[] = {{0, 1, 1.0},           {0, 127, 1.0},   {50, 64, 0.5 + 0.5 * 64 / 127.0},
               {100, 64, 64 / 127.0}, {100, 127, 1.0}, {100, 1, 1 / 127.0}};
  for (const auto& test : cases) {
    Host host;
    SetPatch(host.instance, settings);
    host.instance.SetControl(Symbol(PlayControl::VelocitySensitivity), test.sensitivity);
    const std::vector<float> played =
        host.instance.Play(kSecond, {NoteOnAt(0, 60, test.velocity)}, {64});
    std::vector<float> expected(played.size(), 0.0f);
    AddNote(expected, 0, mix, static_cast<float>(test.gain));
    for (std::size_t i = 0; i < played.size(); ++i) {
      ASSERT_NEAR(played[i], expected[i], 1e-7)
          << test.sensitivity << " % at velocity " << test.velocity << ", frame " << i;
    }
  }
}

// The level in dB scales the output; +30 dB takes the start values' note
// past full scale.
TEST(PluginPlay, LevelInDecibels) {
  const SettingValues settings = StartValues();
  const std::vector<float> mix = RenderedMix(settings, 60);
  for (const float db : {-60.0f, -6.0f, 0.0f, 12.0f, 30.0f}) {
    Host host;
    SetPatch(host.instance, settings);
    host.instance.SetControl(Symbol(PlayControl::Level), db);
    const std::vector<float> played = host.instance.Play(kSecond, {NoteOnAt(0, 60)}, {256});
    const auto gain = static_cast<float>(std::pow(10.0, db / 20.0));
    for (std::size_t i = 0; i < mix.size(); ++i) {
      ASSERT_NEAR(played[i], mix[i] * gain, 1e-6 * gain) << db << " dB, frame " << i;
    }
    if (db == 30.0f) {
      EXPECT_GT(Peak(played, 0, kSecond), 1.0f);
    }
  }
}

// A level changed while a note plays glides to its value (10 ms time
// constant) without a step: no frame steps further than the note's own
// largest step plus its peak times the change over 441 frames.
TEST(PluginPlay, ALevelChangeGlides) {
  const SettingValues settings = Sine();
  const std::vector<float> mix = RenderedMix(settings, 69);
  const std::int64_t change = 10000;
  for (const auto& blocks : kBlockSizes) {
    Host host;
    SetPatch(host.instance, settings);
    std::vector<float> played = host.instance.Play(change, {NoteOnAt(0, 69)}, blocks);
    host.instance.SetControl(Symbol(PlayControl::Level), -20.0f);
    const std::vector<float> after = host.instance.Play(30000 - change, {}, blocks);
    played.insert(played.end(), after.begin(), after.end());
    std::vector<float> full(played.size(), 0.0f);
    AddNote(full, 0, mix);
    SCOPED_TRACE("in blocks of " + std::to_string(blocks[0]));
    EXPECT_EQ(FirstDifference(played, full, 0, change), -1);
    EXPECT_LE(LargestStep(played, change - 1, 30000),
              LargestStep(full, change - 1, 30000) + Peak(full, change, 30000) * 0.9f / 441);
    for (std::int64_t i = change + 8000; i < 30000; ++i) {
      const auto at = static_cast<std::size_t>(i);
      ASSERT_NEAR(played[at], full[at] * 0.1f, 1e-6) << "frame " << i;
    }
  }
}

// Fade out: a note-off fades the note over the release time (2 ms at the
// least): the note is its mix until then, silent after, and no frame of the
// fade steps further from the last than the note itself does plus its peak
// over the fade's frames.
TEST(PluginPlay, NoteOffFadesOverTheReleaseAtEveryBlockSize) {
  const SettingValues settings = Sine();
  const std::vector<float> mix = RenderedMix(settings, 69);
  const std::int64_t noteOff = 10000;
  for (const float release : {0.0f, 50.0f, 2000.0f}) {
    const auto fade =
        std::max<std::int64_t>(kQuickFade, std::llround(release / 1000.0f * SampleRate));
    const std::int64_t frames = std::min<std::int64_t>(noteOff + fade + 500, kSecond);
    for (const auto& blocks : kBlockSizes) {
      Host host;
      SetPatch(host.instance, settings);
      host.instance.SetControl(Symbol(PlayControl::NoteOff), 1);
      host.instance.SetControl(Symbol(PlayControl::Release), release);
      const std::vector<float> played =
          host.instance.Play(frames, {NoteOnAt(0, 69), NoteOffAt(noteOff, 69)}, blocks);
      std::vector<float> expected(played.size(), 0.0f);
      AddNote(expected, 0, mix);
      SCOPED_TRACE(std::to_string(release) + " ms in blocks of " + std::to_string(blocks[0]));
      EXPECT_EQ(FirstDifference(played, expected, 0, noteOff), -1);
      const std::int64_t end = std::min(noteOff + fade, frames);
      const float bound = LargestStep(expected, noteOff - 1, end) +
                          Peak(expected, noteOff, end) / static_cast<float>(fade) + 1e-6f;
      EXPECT_LE(LargestStep(played, noteOff - 1, end), bound);
      EXPECT_LE(Peak(played, noteOff + fade, frames), 0.0f);
      if (noteOff + fade < kSecond) {
        EXPECT_GT(Peak(expected, noteOff + fade, frames), 0.01f);
      }
    }
  }
}

// Ring out, the default, lets a note-off (and a note-on of velocity 0) pass:
// the note plays its length.
TEST(PluginPlay, RingOutIgnoresNoteOffs) {
  const SettingValues settings = Sine();
  Host host;
  SetPatch(host.instance, settings);
  const std::vector<float> played = host.instance.Play(
      kSecond + 100, {NoteOnAt(0, 69), NoteOffAt(100, 69), NoteOnAt(200, 69, 0)}, {64});
  std::vector<float> expected(played.size(), 0.0f);
  AddNote(expected, 0, RenderedMix(settings, 69));
  EXPECT_EQ(FirstDifference(played, expected), -1);
}

// All Sound Off (120) ends every note in 2 ms, whatever the note-off mode;
// All Notes Off (123) and a transport that stops fade them over the release
// time, in either note-off mode; a transport that stands already ends
// nothing.
TEST(PluginPlay, AllSoundOffAllNotesOffAndTheTransportEndEveryNote) {
  const SettingValues settings = Sine();
  const std::int64_t at = 5000;
  const struct {
    const char* name;
    float noteOffMode;
    std::vector<MidiAt> messages;
    std::vector<testing::TransportAt> transport;
    std::int64_t silentFrom;  // -1: the notes ring out
  } cases[] = {
      {"all sound off, ring out", 0, {ControllerAt(at, 120)}, {}, at + kQuickFade},
      {"all sound off, fade out", 1, {ControllerAt(at, 120)}, {}, at + kQuickFade},
      {"all notes off, ring out", 0, {ControllerAt(at, 123)}, {}, at + 4410},
      {"all notes off, fade out", 1, {ControllerAt(at, 123)}, {}, at + 4410},
      {"transport stops, ring out", 0, {}, {{0, 1.0f}, {at, 0.0f}}, at + 4410},
      {"transport stops, fade out", 1, {}, {{0, 1.0f}, {at, 0.0f}}, at + 4410},
      {"transport stood already", 1, {}, {{0, 0.0f}, {at, 0.0f}}, -1},
  };
  for (const auto& test : cases) {
    for (const auto& blocks : kBlockSizes) {
      Host host;
      SetPatch(host.instance, settings);
      host.instance.SetControl(Symbol(PlayControl::NoteOff), test.noteOffMode);
      host.instance.SetControl(Symbol(PlayControl::Release), 100);
      std::vector<MidiAt> messages = {NoteOnAt(0, 69), NoteOnAt(1000, 60)};
      messages.insert(messages.end(), test.messages.begin(), test.messages.end());
      host.instance.SetTransport(test.transport);
      const std::vector<float> played = host.instance.Play(20000, messages, blocks);
      std::vector<float> expected(played.size(), 0.0f);
      AddNote(expected, 0, RenderedMix(settings, 69));
      AddNote(expected, 1000, RenderedMix(settings, 60));
      SCOPED_TRACE(std::string(test.name) + " in blocks of " + std::to_string(blocks[0]));
      if (test.silentFrom < 0) {
        EXPECT_EQ(FirstDifference(played, expected), -1);
        continue;
      }
      EXPECT_EQ(FirstDifference(played, expected, 0, at), -1);
      EXPECT_EQ(Peak(played, test.silentFrom, 20000), 0.0f);
      EXPECT_LE(LargestStep(played, at - 1, test.silentFrom),
                LargestStep(expected, at - 1, test.silentFrom) +
                    Peak(expected, at, test.silentFrom) / kQuickFade);
    }
  }
}

// Where the output crosses zero upwards, in frames.
std::vector<double> UpwardCrossings(const std::vector<float>& out, std::int64_t from,
                                    std::int64_t to) {
  std::vector<double> crossings;
  for (std::int64_t i = from + 1; i < to; ++i) {
    const float a = out[static_cast<std::size_t>(i - 1)];
    const float b = out[static_cast<std::size_t>(i)];
    if (a < 0.0f && b >= 0.0f) crossings.push_back(static_cast<double>(i - 1) + a / (a - b));
  }
  return crossings;
}

// The pitch in Hz over a stretch of a sine, from its first and last upward
// zero crossings.
double PitchOver(const std::vector<float>& out, std::int64_t from, std::int64_t to, double rate) {
  const std::vector<double> crossings = UpwardCrossings(out, from, to);
  if (crossings.size() < 2) return 0.0;
  return static_cast<double>(crossings.size() - 1) * rate / (crossings.back() - crossings.front());
}

// A bend moves the pitch by its range at the wheel's end, while the note
// plays, at 44.1 kHz as at converted rates, at every block size, without a
// step: no frame steps further from the last than the highest pitch's sine
// does.
TEST(PluginPlay, PitchBendMovesThePitchSmoothly) {
  const SettingValues settings = Sine();
  const struct {
    float range;
    int wheel;
    double pitch;  // of note 69, 440 Hz, at the end of the bend
  } bends[] = {{2, 0, 440.0 * std::pow(2.0, -2.0 / 12)},
               {12, 0, 220.0},
               {24, 0, 110.0},
               {2, 12288, 440.0 * std::pow(2.0, 1.0 / 12)},
               {0, 0, 440.0}};
  for (const double rate : {44100.0, 48000.0, 96000.0}) {
    for (const auto& bend : bends) {
      for (const auto& blocks : kBlockSizes) {
        Host host(rate);
        SetPatch(host.instance, settings);
        host.instance.SetControl(Symbol(PlayControl::BendRange), bend.range);
        // The wheel moves from the middle to its place over 50 ms, in 20 steps.
        std::vector<MidiAt> messages = {NoteOnAt(0, 69)};
        const auto start = static_cast<std::int64_t>(0.1 * rate);
        for (int step = 1; step <= 20; ++step) {
          messages.push_back(BendAt(start + static_cast<std::int64_t>(step * 0.0025 * rate),
                                    8192 + (bend.wheel - 8192) * step / 20));
        }
        const auto frames = static_cast<std::int64_t>(0.5 * rate);
        const std::vector<float> played = host.instance.Play(frames, messages, blocks);
        SCOPED_TRACE(std::to_string(rate) + " Hz, range " + std::to_string(bend.range) +
                     ", wheel " + std::to_string(bend.wheel) + ", blocks of " +
                     std::to_string(blocks[0]));
        EXPECT_NEAR(PitchOver(played, static_cast<std::int64_t>(0.02 * rate), start, rate), 440.0,
                    0.5);
        EXPECT_NEAR(PitchOver(played, static_cast<std::int64_t>(0.2 * rate), frames, rate),
                    bend.pitch, bend.pitch * 1e-3);
        const double highest = std::max(440.0, bend.pitch);
        const double sineStep = 2.0 * 3.141592653589793 * highest / rate;
        EXPECT_LE(LargestStep(played, 1, frames), Peak(played, 1, frames) * sineStep * 1.02 + 1e-4);
      }
    }
  }
}

// Without a bend a note at 44.1 kHz is its mix, also when the wheel was
// moved and came back before it, and after a bend ends it, a note that
// follows is unbent again.
TEST(PluginPlay, ANoteAfterTheWheelComesBackIsItsMix) {
  const SettingValues settings = Sine();
  Host host;
  SetPatch(host.instance, settings);
  const std::vector<float> played = host.instance.Play(
      3 * kSecond, {BendAt(0, 0), BendAt(1000, 8192), NoteOnAt(20000, 69)}, {64});
  std::vector<float> expected(played.size(), 0.0f);
  AddNote(expected, 20000, RenderedMix(settings, 69));
  EXPECT_EQ(FirstDifference(played, expected), -1);
}

// A converted note that reaches full scale is held to it, as the 44.1 kHz
// note is, rather than overshooting where the converter's filter rings.
TEST(PluginPlay, ConvertedNotesStayWithinFullScale) {
  // Oscillator 2's fifth row drives its voice to full level near every pole
  // of its tangent, where the three voices add up past full scale.
  SettingValues settings = StartValues();
  for (int osc = 0; osc < kOscillatorCount; ++osc) settings[OscSwitchSetting(osc)] = 1;
  settings[RowSwitchSetting(1, 4)] = 1;
  settings[EnvelopeSetting(1)] = 700;
  settings[EnvelopeSetting(2)] = 300;
  settings[kDetune2Setting] = 37;
  settings[kDetune3Setting] = 81;
  settings[kLengthSetting] = 44100;
  const std::vector<float> mix = RenderedMix(settings, 48);
  ASSERT_GE(Peak(mix, 0, static_cast<std::int64_t>(mix.size())), 32767.0f / 32768.0f)
      << "the note does not reach full scale";
  for (const double rate : {48000.0, 96000.0, 192000.0}) {
    Host host(rate);
    SetPatch(host.instance, settings);
    const auto frames = static_cast<std::int64_t>(1.1 * rate);
    const std::vector<float> played = host.instance.Play(frames, {NoteOnAt(0, 48)}, {512});
    EXPECT_LE(Peak(played, 0, frames), 1.0f) << rate << " Hz";
  }
}

// activate() forgets the note that sounded and the bend: after it the
// output is silent until the next note, which plays as in a fresh instance.
TEST(PluginPlay, ActivateMidNoteResetsEveryNoteAndTheConverter) {
  const SettingValues settings = testing::HeaviestSettings();
  for (const double rate : {44100.0, 48000.0, 96000.0}) {
    std::vector<float> fresh;
    {
      Host host(rate);
      SetPatch(host.instance, settings);
      fresh = host.instance.Play(30000, {NoteOnAt(100, 50)}, {64});
    }
    Host host(rate);
    SetPatch(host.instance, settings);
    host.instance.Play(5000, {NoteOnAt(10, 57), NoteOnAt(20, 64), BendAt(30, 0)}, {64});
    ASSERT_GT(Peak(host.instance.Play(64, {}, {64}), 0, 64), 1e-4f);
    host.instance.Reactivate();
    EXPECT_EQ(FirstDifference(host.instance.Play(30000, {NoteOnAt(100, 50)}, {64}), fresh), -1)
        << rate << " Hz";
  }
}

}  // namespace
}  // namespace vorix
