// The instrument in a small lilv host, loaded from the build tree's bundle
// in the installed layout, found as LV2_PATH finds it: each note must be vorix-render's mix of the
// same settings, sample for sample, starting on its note-on frame whatever
// the blocks, the patch or the note.
#include <gtest/gtest.h>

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

// The longest note lasts 44,100 frames, so this much output after a note-on covers any note whole.
constexpr std::int64_t kSecond = SampleRate;

// The expected output: each note's mix from its frame until the next note.
std::vector<float> Expected(std::int64_t frames, const std::vector<std::int64_t>& noteFrames,
                            const std::vector<std::vector<float>>& mixes) {
  // Starting from zeros makes silence part of the expectation: a stray sample before the first
  // note or after a mix has ended counts as a difference.
  std::vector<float> expected(static_cast<std::size_t>(frames), 0.0f);
  for (std::size_t n = 0; n < noteFrames.size(); ++n) {
    // A note is cut at the frame where the next one starts, and the last note may run to the end.
    // With notes on 10 and 3000, the first fills frames 10 to 2999 from its samples 0 to 2989.
    const std::int64_t end = n + 1 < noteFrames.size() ? noteFrames[n + 1] : frames;
    for (std::int64_t i = noteFrames[n]; i < end; ++i) {
      const auto at = static_cast<std::size_t>(i - noteFrames[n]);
      // A mix shorter than its stretch leaves zeros behind it. An empty one, which RenderedMix
      // returns when it cannot read its file, leaves the whole stretch silent.
      if (at < mixes[n].size()) expected[static_cast<std::size_t>(i)] = mixes[n][at];
    }
  }
  return expected;
}

// The first frame where two outputs differ, or -1.
std::int64_t FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  // Unequal lengths are reported as a difference at frame 0, the same answer as when the first
  // samples differ.
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Compared exactly, with no tolerance. A NaN is unequal even to itself, so it is reported too.
    if (a[i] != b[i]) return static_cast<std::int64_t>(i);
  }
  return -1;
}

SettingValues StartUp() {
  return StartValues();
}

SettingValues Heaviest() {
  return testing::HeaviestSettings();
}

// Oscillator 2 alone. The indexes count from 0, so (1, 2) is row 3 of oscillator 2, here with
// Multiply 3 and Divide 5.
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

// Oscillator 1 is already on in the start values, so switching on the third makes the pair. A
// length of 100 is the lowest the slider holds, so nearly all of the output after the note must be
// silence.
SettingValues ShortLoudPair() {
  SettingValues settings = StartValues();
  settings[OscSwitchSetting(2)] = 1;  // two oscillators summed
  settings[EnvelopeSetting(0)] = 1500;
  settings[EnvelopeSetting(2)] = 1500;
  settings[kLengthSetting] = 100;
  return settings;
}

// One note played with one patch. noteFrame counts from the start of the whole output, not from
// the start of a block.
struct NoteCase {
  std::string name;
  SettingValues settings;
  int note;
  std::vector<std::uint32_t> blocks;
  std::int64_t noteFrame;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in a failure instead of
// the struct's bytes.
void PrintTo(const NoteCase& note, std::ostream* os) {
  *os << note.name;
}

// The note frames are picked for where they fall in a block: 8191 in 8192, 1023 in 1024 and 63 in
// 64 are last frames, and 0 is a first one. In random_row_uneven the first two blocks end at 258,
// so frame 1234 is frame 976 of the third.
std::vector<NoteCase> Cases() {
  return {
      {"start_up_in_64_at_0", StartUp(), 36, {64}, 0},
      {"start_up_sample_by_sample", StartUp(), 69, {1}, 37},
      {"start_up_in_8192", StartUp(), 61, {8192}, 8191},
      {"heaviest_in_64", Heaviest(), 48, {64}, 100},
      {"heaviest_in_1024", Heaviest(), 0, {1024}, 1023},
      {"heaviest_uneven", Heaviest(), 83, {1, 7, 300, 4096, 13}, 5000},
      {"random_row_in_1024", RandomRow(), 57, {1024}, 2},
      {"random_row_uneven", RandomRow(), 40, {3, 255, 1000}, 1234},
      // The host splits the block at the note: it falls on a block's first frame.
      {"split_at_the_note", RandomRow(), 40, {1234, 4096}, 1234},
      {"short_pair_in_64", ShortLoudPair(), 75, {64}, 63},
  };
}

class PluginNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(PluginNote, IsTheRenderedMixOnItsNoteOnFrame) {
  const NoteCase& note = GetParam();
  Lv2World world;
  // An assertion rather than an expectation, because the instance below is made from this plug-in.
  ASSERT_NE(world.Plugin(), nullptr) << "no instrument in " VORIX_LV2_PATH;
  Lv2Instance instance(world, SampleRate);
  ASSERT_TRUE(instance.ok());
  SetPatch(instance, note.settings);
  // Leaves 500 frames after the longest possible note, to check that it stops. A note on 8191
  // gives 8191 + 44100 + 500 = 52791 frames.
  const std::int64_t frames = note.noteFrame + kSecond + 500;
  const std::vector<float> played =
      instance.Play(frames, {NoteOnAt(note.noteFrame, note.note)}, note.blocks);
  const std::vector<float> expected =
      Expected(frames, {note.noteFrame}, {RenderedMix(note.settings, note.note)});
  EXPECT_EQ(FirstDifference(played, expected), -1);
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Notes, PluginNote, ::testing::ValuesIn(Cases()),
                         [](const auto& test) { return test.param.name; });

// Runs of MIDI messages, each against the notes it should start.
struct MessagesCase {
  std::string name;
  SettingValues settings;
  std::vector<MidiAt> messages;
  std::vector<std::int64_t> noteFrames;  // where the notes played start
  std::vector<int> notes;                // and which they are
  int voices = 16;
};

void PrintTo(const MessagesCase& run, std::ostream* os) {
  *os << run.name;
}

std::vector<MessagesCase> MessageCases() {
  return {
      {"velocity_0_note_off_and_controllers_change_nothing",
       StartUp(),
       {NoteOnAt(10, 60),
        NoteOnAt(500, 64, 0),
        {900, 0x80, 60, 64},
        {1500, 0xB0, 1, 127},
        {1600, 0xE0, 0, 64}},  // the bend wheel in the middle
       {10},
       {60}},
      {"the_next_note_cuts_the_last",
       Heaviest(),
       {NoteOnAt(10, 60), NoteOnAt(3000, 50)},
       {10, 3000},
       {60, 50},
       1},
      {"two_notes_on_one_frame_the_last_wins",
       StartUp(),
       {NoteOnAt(99, 60), NoteOnAt(99, 72)},
       {99},
       {72},
       1},
      // The random row starts every note afresh.
      {"the_same_note_twice_with_the_random_row",
       RandomRow(),
       {NoteOnAt(64, 57), NoteOnAt(64 + 30000, 57)},
       {64, 64 + 30000},
       {57, 57}},
      {"a_note_without_a_pitch_is_ignored",
       StartUp(),
       {NoteOnAt(7, 45), NoteOnAt(800, 127)},
       {7},
       {45}},
  };
}

class PluginMessages : public ::testing::TestWithParam<MessagesCase> {};

TEST_P(PluginMessages, PlayTheNotesTheyStart) {
  const MessagesCase& run = GetParam();
  Lv2World world;
  ASSERT_NE(world.Plugin(), nullptr) << "no instrument in " VORIX_LV2_PATH;
  for (const std::uint32_t block : {64u, 1000u}) {
    Lv2Instance instance(world, SampleRate);
    ASSERT_TRUE(instance.ok());
    SetPatch(instance, run.settings);
    instance.SetControl(PlayControlOf(PlayControl::Voices).symbol, static_cast<float>(run.voices));
    const std::int64_t frames = run.noteFrames.back() + kSecond + 100;
    const std::vector<float> played = instance.Play(frames, run.messages, {block});
    std::vector<std::vector<float>> mixes;
    for (const int note : run.notes) mixes.push_back(RenderedMix(run.settings, note));
    EXPECT_EQ(FirstDifference(played, Expected(frames, run.noteFrames, mixes)), -1)
        << "in blocks of " << block;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, PluginMessages, ::testing::ValuesIn(MessageCases()),
                         [](const auto& test) { return test.param.name; });

TEST(Plugin, ReportsNoLatency) {
  Lv2World world;
  ASSERT_NE(world.Plugin(), nullptr);
  // lilv answers yes when the plug-in has a port marked as reporting latency, so this checks the
  // bundle's description, not a measured delay.
  EXPECT_FALSE(lilv_plugin_has_latency(world.Plugin()));
}

// A host saves the ports with the song; an instance restored from that state
// plays the same notes.
TEST(Plugin, StateRestoresTheSameNotes) {
  Lv2World world;
  ASSERT_NE(world.Plugin(), nullptr);
  const SettingValues settings = Heaviest();
  std::string saved;
  std::vector<float> first;
  {
    // This instance is gone before the restored one is made, so only the saved string links the
    // two.
    Lv2Instance instance(world, SampleRate);
    SetPatch(instance, settings);
    saved = instance.SavedState();
    first = instance.Play(kSecond + 200, {NoteOnAt(100, 52)}, {256});
  }
  Lv2Instance restored(world, SampleRate);
  restored.RestoreState(saved);
  // The ports are compared before the sound, so that a lost value is named by its symbol and not
  // just heard as a differing frame.
  for (const SettingId id : kControlSettings) {
    EXPECT_EQ(restored.Control(PortSymbol(id)), static_cast<float>(settings[id])) << PortSymbol(id);
  }
  EXPECT_EQ(FirstDifference(restored.Play(kSecond + 200, {NoteOnAt(100, 52)}, {256}), first), -1);
  // Two equally wrong or silent outputs would also match each other, so the first is held against
  // the rendered mix as well.
  EXPECT_EQ(FirstDifference(first, Expected(kSecond + 200, {100}, {RenderedMix(settings, 52)})),
            -1);
}

// The bundle's default preset holds the start values.
TEST(Plugin, DefaultPresetIsTheStartValues) {
  Lv2World world;
  ASSERT_NE(world.Plugin(), nullptr);
  Lv2Instance instance(world, SampleRate);
  SetPatch(instance, Heaviest());
  ASSERT_TRUE(instance.RestorePreset("https://vorix.example.org/lv2/instrument#start"));
  for (const SettingId id : kControlSettings) {
    EXPECT_EQ(instance.Control(PortSymbol(id)), static_cast<float>(PortDefault(id)))
        << PortSymbol(id);
  }
}

}  // namespace
}  // namespace vorix
