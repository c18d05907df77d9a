/*
 * Runs the generate, play and save commands on a sound rig and checks both the order of calls in
 * its log and the samples the voices end up holding. Generating renews the voices, renders into
 * the sample buffers, then writes and plays; playing and saving write those same buffers again
 * without rendering. All three voices are written whatever the switches say, and the switches
 * decide only which are played or saved. Log offsets and sizes count bytes, two per sample.
 */
#include "session/note_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sound_rig.h"

namespace vorix {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Returns a copy, so a snapshot taken before a command stays as it was when the voice is written
// again.
std::vector<std::int16_t> VoiceSamples(const SoundRig& rig, int osc) {
  const auto samples = rig.device.Voice(osc)->Samples();
  return {samples.begin(), samples.end()};
}

// What a voice holds after its sample buffer's first `length` samples were
// written over `before`.
std::vector<std::int16_t> Overwritten(std::vector<std::int16_t> before, const SampleBuffer& source,
                                      int length) {
  // length must not exceed the size of either side, as std::copy checks no bounds.
  std::copy(source.begin(), source.begin() + length, before.begin());
  return before;
}

class NoteCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.device.Initialisesound());
    // Drops the calls of the initialisation, so a test's log starts with its own command.
    rig.output.ClearCalls();
  }

  SoundRig rig;
};

TEST_F(NoteCommandsTest, GeneratesoundRenewsTheVoicesRendersThenPlaysOnlyTheSwitchedOn) {
  rig.SwitchOn({0, 2});
  // A renewed voice is expected to hold 44100 zero samples, of which the note replaces the first
  // 1000.
  const std::vector<std::int16_t> silence(44100, 0);

  ASSERT_TRUE(rig.Generate());

  // A new voice is created before the old one is released. Voice 1 is switched off, yet it is
  // renewed and written like the others and only its Play is absent. The 1000 samples give +2000.
  EXPECT_THAT(rig.Log(),
              ElementsAre("CreateSoundBuffer v0", "Release v0", "CreateSoundBuffer v1",
                          "Release v1", "CreateSoundBuffer v2", "Release v2", "ShowTones",
                          "EnableReplay", "WriteBuffer v0 @0 +2000", "WriteBuffer v1 @0 +2000",
                          "WriteBuffer v2 @0 +2000", "Play v0", "Play v2"));
  EXPECT_GT(rig.view.progressReports, 0);
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    EXPECT_EQ(VoiceSamples(rig, osc), Overwritten(silence, rig.sounds.sampleBuffers[osc], 1000))
        << "voice " << osc;
  }
}

TEST_F(NoteCommandsTest, GeneratesoundWithNoOscillatorOnWritesAllVoicesAndPlaysNone) {
  rig.SwitchOn({});

  ASSERT_TRUE(rig.Generate());

  const std::vector<std::string> log = rig.Log();
  // Plays come after the writes, so any Play would push a write out of these last three entries.
  EXPECT_THAT(
      std::vector<std::string>(log.end() - 3, log.end()),
      ElementsAre("WriteBuffer v0 @0 +2000", "WriteBuffer v1 @0 +2000", "WriteBuffer v2 @0 +2000"));
}

TEST_F(NoteCommandsTest, PlaysoundReadsTheSwitchesWhenItPlays) {
  rig.SwitchOn({0});
  ASSERT_TRUE(rig.Generate());
  // Switched on after the note was made: voice 1 must play from the samples already rendered, with
  // no new voice in the log.
  rig.SwitchOn({0, 1});
  rig.output.ClearCalls();

  ASSERT_TRUE(rig.Play());

  EXPECT_THAT(rig.Log(),
              ElementsAre("EnableReplay", "WriteBuffer v0 @0 +2000", "WriteBuffer v1 @0 +2000",
                          "WriteBuffer v2 @0 +2000", "Play v0", "Play v1"));
}

struct LengthChange {
  const char* name;
  int newLength;
};

class PlaysoundAfterLengthChangeTest : public NoteCommandsTest,
                                       public ::testing::WithParamInterface<LengthChange> {};

// The buffers keep what lies beyond the new length: the rest of the last note
// after a shorter write, and what the sample buffers held beyond the note
// after a longer one.
TEST_P(PlaysoundAfterLengthChangeTest, WritesTheCurrentLengthOverWhatTheVoiceHeld) {
  // Filled before generating, so the note covers the first 20000 samples and -77 remains behind
  // it.
  for (auto& buffer : rig.sounds.sampleBuffers) buffer.fill(-77);  // left from earlier notes
  rig.sounds.noteLength = 20000;
  ASSERT_TRUE(rig.Generate());
  // Snapshots from before the replay: the note in the first 20000 samples, silence after it.
  std::vector<std::vector<std::int16_t>> before;
  before.reserve(kOscillatorCount);
  for (int osc = 0; osc < kOscillatorCount; ++osc) before.push_back(VoiceSamples(rig, osc));
  rig.sounds.noteLength = GetParam().newLength;
  rig.output.ClearCalls();

  ASSERT_TRUE(rig.Play());

  // Two bytes per sample: 1000 samples give "@0 +2000" and 30000 give "@0 +60000".
  const std::string write = "@0 +" + std::to_string(2 * GetParam().newLength);
  // This test never calls SwitchOn, so the single Play rests on the switches the rig starts with.
  EXPECT_THAT(rig.Log(),
              ElementsAre("EnableReplay", "WriteBuffer v0 " + write, "WriteBuffer v1 " + write,
                          "WriteBuffer v2 " + write, "Play v0"));
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    EXPECT_EQ(VoiceSamples(rig, osc),
              Overwritten(before[osc], rig.sounds.sampleBuffers[osc], GetParam().newLength))
        << "voice " << osc;
  }
  if (GetParam().newLength > 20000) {
    // Sample 29999 lies beyond the 20000 rendered ones, so the longer write must have replaced
    // silence with the old -77.
    EXPECT_EQ(VoiceSamples(rig, 0)[GetParam().newLength - 1], -77);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, PlaysoundAfterLengthChangeTest,
                         ::testing::Values(LengthChange{"Shorter", 1000},
                                           LengthChange{"Longer", 30000}),
                         [](const auto& test) { return std::string(test.param.name); });

// Each string in saves joins a voice and its file name as the log shows them. File numbers start
// at 1 and voices at 0, so v0 goes with osc1.wav.
struct SaveCase {
  const char* name;
  std::vector<int> switchedOn;
  std::vector<std::string> saves;
};

class SavesoundTest : public NoteCommandsTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavesoundTest, WritesAllVoicesThenSavesOnlyTheSwitchedOn) {
  rig.SwitchOn(GetParam().switchedOn);
  ASSERT_TRUE(rig.Generate());
  rig.output.ClearCalls();

  ASSERT_TRUE(rig.Save());

  // The writes are expected even when nothing is switched on and no file results.
  std::vector<std::string> expected = {"WriteBuffer v0 @0 +2000", "WriteBuffer v1 @0 +2000",
                                       "WriteBuffer v2 @0 +2000"};
  std::set<std::string> files;
  for (const std::string& save : GetParam().saves) {
    expected.push_back("SaveToFile " + save);
    // Keeps what follows the first space: "v2 osc3.wav" gives "osc3.wav".
    files.insert(save.substr(save.find(' ') + 1));
  }
  EXPECT_THAT(rig.Log(), ElementsAreArray(expected));
  EXPECT_EQ(rig.folder.Entries(), files);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SavesoundTest,
    ::testing::Values(SaveCase{"NoneOn", {}, {}}, SaveCase{"Osc2On", {1}, {"v1 osc2.wav"}},
                      SaveCase{"Osc1And3On", {0, 2}, {"v0 osc1.wav", "v2 osc3.wav"}},
                      SaveCase{"AllOn", {0, 1, 2}, {"v0 osc1.wav", "v1 osc2.wav", "v2 osc3.wav"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(NoteCommandsTest, SavesoundIntoTheCurrentFolderByDefault) {
  rig.SwitchOn({0});
  ASSERT_TRUE(rig.Generate());
  // The current folder belongs to the whole process. It is put back before the status is asserted,
  // because a failing ASSERT returns at once and would leave later tests in the temporary folder.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(rig.folder.path());

  const Status status = Savesound(rig.patch, rig.sounds, rig.device);

  std::filesystem::current_path(previous);
  ASSERT_TRUE(status) << status.message();
  // The voice saved itself to a private folder inside the current one.
  const std::filesystem::path saved = rig.output.Calls().back().file;
  EXPECT_EQ(saved.filename(), "osc1.wav");
  // Two levels up from the saved file is the target folder. The canonical form is needed because
  // the temporary path may itself run through a symbolic link.
  EXPECT_EQ(saved.parent_path().parent_path(), std::filesystem::canonical(rig.folder.path()));
  // The file was moved up under its own name and the private folder is gone.
  EXPECT_EQ(rig.folder.Entries(), std::set<std::string>{"osc1.wav"});
}

}  // namespace
}  // namespace vorix
