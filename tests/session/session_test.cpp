#include "session/session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/default_output.h"
#include "audio/silent_output.h"
#include "audio/voice_mix.h"
#include "file_helpers.h"
#include "recording_output.h"
#include "scripted_prompter.h"
#include "synth/key_map.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace vorix {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ScriptedPrompter;

// A view that keeps what it was asked to show.
class RecordingProgramView final : public ProgramView {
 public:
  // The tones and the panels are appended rather than overwritten, so that a test can check
  // repeats and their order.
  void ShowTones(const OscTones& shown) override { tones.push_back(shown); }
  void ShowProgress(std::int32_t sample, std::int32_t) override { lastSample = sample; }
  void EnableReplay() override { replayEnabled = true; }
  void ShowHeard(std::span<const std::int16_t> mix) override { heard = mix.size(); }
  void ShowPanel(int osc) override { panels.push_back(osc); }
  void HideForExit() override { ++hidden; }

  std::vector<OscTones> tones;
  // Starts below any sample number, so that a view that was told no progress differs from one told
  // sample 0.
  std::int32_t lastSample = -1;
  bool replayEnabled = false;
  std::size_t heard = 0;
  std::vector<int> panels;
  int hidden = 0;
};

// A freshly started program without windows over a recording output.
class SessionTest : public ::testing::Test {
 protected:
  // Starting up opens the device and creates the three voice buffers. Clearing those calls lets a
  // test expect an empty log when nothing was played.
  void SetUp() override {
    ASSERT_TRUE(session.StartUp());
    output.ClearCalls();
  }

  int Get(SettingId id) { return GetSetting(session.CurrentPatch(), id); }
  // A note creates a buffer for each of the three voices, so counting voice 0 alone gives one per
  // note. The start creates voice 0 as well: without a cleared log the count would be one too
  // high.
  int NotesMade() const {
    int notes = 0;
    for (const std::string& call : output.Described()) notes += call == "CreateSoundBuffer v0";
    return notes;
  }

  RecordingOutput output;
  ScriptedPrompter prompter;
  std::ostringstream errors;
  // Built from the three members above it, so it has to stay below them: members are constructed
  // in the order they are declared and destroyed in reverse.
  Session session{output, prompter, errors};
};

TEST(SessionStartUp, SetsTheStartValuesThenOpensTheDevice) {
  RecordingOutput output;
  ScriptedPrompter prompter;
  std::ostringstream errors;
  Session session(output, prompter, errors);
  // Both values are moved off their start values first, so that the checks below prove that
  // starting up sets them and does not just find them there.
  session.state().sounds.noteLength = 100;
  session.state().modFactors.at(1, 1) = 0.5;
  ASSERT_TRUE(session.StartUp());
  EXPECT_EQ(session.CurrentPatch(), Patch{});
  EXPECT_EQ(session.state().sounds.tones, (OscTones{98, 98, 98}));
  EXPECT_EQ(session.state().sounds.noteLength, 22500);
  EXPECT_EQ(session.state().modFactors, ModFactors{});
  // The order counts: the device is opened and its cooperative level set before the first buffer
  // is created on it.
  EXPECT_THAT(output.Described(),
              ElementsAre("OpenDefaultDevice", "SetCooperativeLevel", "CreateSoundBuffer v0",
                          "CreateSoundBuffer v1", "CreateSoundBuffer v2"));
}

TEST(SessionStartUp, AFailedDeviceIsReportedWithTheReason) {
  RecordingOutput output;
  output.FailCall("OpenDefaultDevice", 1, "no server");
  ScriptedPrompter prompter;
  std::ostringstream errors;
  Session session(output, prompter, errors);
  const Status started = session.StartUp();
  // The status carries the output's own reason after the session's words. It is only returned
  // here, and neither a notice nor a status is raised.
  EXPECT_EQ(started.message(), "The sound output could not be opened: no server");
  EXPECT_THAT(prompter.notices, IsEmpty());  // the window tells it once it is up
  EXPECT_THAT(prompter.statuses, IsEmpty());
}

// Each key sets the tone slider and tone1, and the note brings the detuned
// pitches along; the modifier state plays no part, as the key code carries none.
TEST_F(SessionTest, AKeyOfTheKeyMapSetsTheToneAndMakesANote) {
  const struct {
    int keyCode;
    int detune2;
    OscTones tones;
  } cases[] = {
      {'Z', 0, {65, 65, 65}},
      {'P', -170, {277, 107, 277}},
      {'Z', -170, {65, -105, 65}},
      {'A', 0, {98, 98, 98}},  // the slider is there already: no change, still a note
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.keyCode));
    // The detune is set before the log is cleared, so only the key's calls are counted. It is
    // added to the tone without a lower limit: Z is 65, and 65 - 170 gives -105 for the second
    // oscillator.
    session.SetSetting(kDetune2Setting, c.detune2);
    output.ClearCalls();
    ASSERT_TRUE(session.PressKey(c.keyCode));
    // The slider is compared with the key map, the tones with plain numbers. A wrong entry in the
    // map would pass the first check but not the second.
    EXPECT_EQ(Get(kToneSetting), *KeyPitch(c.keyCode));
    EXPECT_EQ(session.state().sounds.tones, c.tones);
    EXPECT_EQ(NotesMade(), 1);
  }
}

TEST_F(SessionTest, KeysOutsideTheKeyMapDoNothing) {
  // The list mixes characters with plain numbers; int{...} gives all entries one type, which the
  // loop needs. A small 'a' is not the code of the A key, which is the capital's. An unmapped key
  // is a success that does nothing, not an error.
  for (int keyCode : {int{'0'}, int{'9'}, int{' '}, int{'a'}, 0x01000030 /* F1 */, 0}) {
    ASSERT_TRUE(session.PressKey(keyCode));
  }
  EXPECT_THAT(output.Described(), IsEmpty());
  EXPECT_EQ(Get(kToneSetting), 98);
}

// A MIDI note goes the letter keys' way: the same calls of the sound output,
// the same slider, the same pitches.
TEST_F(SessionTest, AMidiNoteWithAPitchPlaysItAsALetterKeyDoes) {
  // The pitches are those of equal temperament with note 69 at 440 Hz, rounded to whole hertz:
  // note 83 is 14 half steps higher, 987.77 Hz, so 988, and note 0 is 8.18 Hz, so 8.
  const struct {
    int note;
    std::optional<int> sameAsKey;
    int pitch;
  } cases[] = {
      {36, 'Z', 65},           {61, 'P', 277},
      {43, 'A', 98},  // the slider is there already: no change, still a note
      {69, std::nullopt, 440}, {0, std::nullopt, 8},
      {83, std::nullopt, 988},
  };
  // Sets the third oscillator apart from the other two, so that the detune is seen to follow the
  // note: note 36 gives 65, 65 and 72.
  session.SetSetting(kDetune3Setting, 7);
  for (const auto& c : cases) {
    SCOPED_TRACE("note " + std::to_string(c.note));
    output.ClearCalls();
    ASSERT_TRUE(session.PlayMidiNote(c.note));
    EXPECT_EQ(Get(kToneSetting), c.pitch);
    const auto pitch = static_cast<std::int16_t>(c.pitch);
    EXPECT_EQ(session.state().sounds.tones,
              (OscTones{pitch, pitch, static_cast<std::int16_t>(pitch + 7)}));
    EXPECT_EQ(NotesMade(), 1);
    if (!c.sameAsKey) continue;
    const std::vector<std::string> midiCalls = output.Described();
    // A copy, because the key press below writes the same state again.
    const Sounds afterMidi = session.state().sounds;
    // Moves the slider away from the MIDI note's pitch, so that the key has to set it itself
    // before the two are compared.
    session.SetSetting(kToneSetting, 500);
    output.ClearCalls();
    ASSERT_TRUE(session.PressKey(*c.sameAsKey));
    EXPECT_EQ(output.Described(), midiCalls);
    EXPECT_EQ(session.state().sounds.tones, afterMidi.tones);
    EXPECT_EQ(session.state().sounds.sampleBuffers, afterMidi.sampleBuffers);
  }
}

TEST_F(SessionTest, NotesWithoutAPitchAndPitchesOutsideTheToneRangeMakeNoNote) {
  // Note 84 would be 1046.5 Hz, just over the tone's 1000 Hz, and the higher notes lie further
  // out; -1 and 128 are no MIDI notes at all. All of them are passed over as a success.
  for (int note : {84, 100, 127, -1, 128}) {
    EXPECT_TRUE(session.PlayMidiNote(note)) << "note " << note;
  }
  // Asked for directly, a pitch out of range is an error. 0 and 1001 are the first values past
  // each end, and the refusal comes before the slider, the tones or the output are touched.
  for (int pitch : {0, -5, 1001}) {
    const Status played = session.PlayPitch(pitch);
    EXPECT_EQ(played.message(), "There is no note at " + std::to_string(pitch) +
                                    " Hz: the tone runs from 1 to 1000 Hz");
  }
  EXPECT_THAT(output.Described(), IsEmpty());
  EXPECT_EQ(Get(kToneSetting), 98);
  EXPECT_EQ(session.state().sounds.tones, (OscTones{98, 98, 98}));
}

TEST_F(SessionTest, ThePitchesAtTheEndsOfTheToneRangePlay) {
  // Both ends belong to the range; together with the refused 0 and 1001 this pins its limits
  // exactly.
  for (int pitch : {1, 1000}) {
    output.ClearCalls();
    ASSERT_TRUE(session.PlayPitch(pitch));
    EXPECT_EQ(Get(kToneSetting), pitch);
    EXPECT_EQ(NotesMade(), 1);
  }
}

TEST_F(SessionTest, ChangesOfControlsRunTheirFollowUps) {
  // The session's own settings stand in for the windows' controls.
  session.state().modFactors.at(0, 0) = 0.25;
  // The switch is in another place than the factor set above, so the check shows that one row
  // switch resets the whole table and not only its own entry.
  session.SetSetting(RowSwitchSetting(2, 3), 1);
  EXPECT_EQ(session.state().modFactors, ModFactors{});
  session.SetSetting(kLengthSetting, 300);
  EXPECT_EQ(session.state().sounds.noteLength, 300);
  session.SetSetting(kDetune3Setting, 12);
  // The third tone is the tone plus its detune, 98 + 12 = 110. The detune stays in force when the
  // tone moves: 200 + 12 = 212 below.
  EXPECT_EQ(session.state().sounds.tones, (OscTones{98, 98, 110}));
  session.SetSetting(kToneSetting, 200);
  EXPECT_EQ(session.state().sounds.tones, (OscTones{200, 200, 212}));
}

TEST_F(SessionTest, TheViewShowsTonesProgressReplayAndWhatIsHeard) {
  HeadlessControls controls([this](SettingId id) { session.ControlChanged(id); });
  RecordingProgramView view;
  // The controls and the view are locals while the session belongs to the fixture and outlives
  // them, which is why the test ends with Detach.
  session.Attach(controls, view);
  controls.SetControlValue(kLengthSetting, 1000);
  controls.SetControlValue(OscSwitchSetting(2), 1);
  controls.SetControlValue(OscSwitchSetting(1), 1);
  // Every checked panel comes up, oscillator 3's last.
  EXPECT_THAT(view.panels, ElementsAre(2, 1, 2));
  ASSERT_TRUE(session.Generate());
  EXPECT_EQ(view.lastSample, 1000);
  EXPECT_TRUE(view.replayEnabled);
  // The view gets the mix of the whole buffer, 44100 samples, although the note is only 1000 long.
  EXPECT_EQ(view.heard, 44100u);
  ASSERT_GE(view.tones.size(), 2u);
  session.Detach();
}

// A failure of the sound output or of a note is the sound output's status
// notice: told once, on the error stream at once, until a note succeeds,
// which takes it away; it is no message that waits for the user.
TEST_F(SessionTest, ANoteFailureIsToldOnceUntilANoteSucceedsWhichTakesItAway) {
  for (int k = 0; k < 3; ++k) {
    // The failure is set again in each round, so that all three notes fail. With a success in
    // between, the second failure would rightly be told again.
    output.FailCall("CreateSoundBuffer", 1, "device gone");
    session.TellOnce(session.Generate());
  }
  EXPECT_THAT(prompter.notices, IsEmpty());
  ASSERT_EQ(prompter.statuses.size(), 1u);
  EXPECT_EQ(prompter.statuses[0].topic, StatusTopic::SoundOutput);
  EXPECT_EQ(prompter.statuses[0].notice.kind, NoticeKind::Warning);
  EXPECT_EQ(prompter.statuses[0].notice.text, "The note could not be played: device gone.");
  EXPECT_EQ(errors.str(), "vorix: The note could not be played: device gone.\n");

  // The result of a note that succeeds has to go through TellOnce as well: that call is what takes
  // the notice away and makes the next failure news again.
  session.TellOnce(session.Generate());
  EXPECT_EQ(prompter.Showing(StatusTopic::SoundOutput), std::nullopt);
  output.FailCall("Play", 1, "device gone");
  session.TellOnce(session.Generate());
  // The titles are a history: the first notice stays in the list after it was taken away, while
  // Showing gives only what is up now.
  EXPECT_THAT(prompter.StatusTitles(), ElementsAre("Sound output", "Sound output"));
  ASSERT_TRUE(prompter.Showing(StatusTopic::SoundOutput));
  EXPECT_EQ(prompter.Showing(StatusTopic::SoundOutput)->text,
            "The note could not be played: device gone.");
  EXPECT_THAT(prompter.notices, IsEmpty());
}

// A failure that is no sound output's (a pitch outside the tone's range, as
// only code can ask for) stays a message.
TEST_F(SessionTest, AFailureThatIsNotTheSoundOutputsIsAMessage) {
  // TellOnce sorts by the kind of failure: this one ends up among the messages and leaves the
  // sound output's status alone.
  session.TellOnce(session.PlayPitch(5000));
  ASSERT_EQ(prompter.notices.size(), 1u);
  EXPECT_THAT(prompter.notices[0].text, ::testing::StartsWith("There is no note at 5000 Hz"));
  EXPECT_THAT(prompter.statuses, IsEmpty());
}

TEST_F(SessionTest, OtherFailuresAreToldEveryTime) {
  for (int k = 0; k < 2; ++k) {
    session.Tell("Save Preset", Status::Error("The preset was not saved: disk full"));
  }
  ASSERT_EQ(prompter.notices.size(), 2u);
  EXPECT_EQ(prompter.notices[1].title, "Save Preset");
  // A success adds no message, so callers can hand over any result without looking at it first.
  session.Tell("Save Preset", Status::Ok());
  EXPECT_EQ(prompter.notices.size(), 2u);
}

TEST_F(SessionTest, ExitStopsReopensResetsThenAsks) {
  RecordingProgramView view;
  HeadlessControls controls([this](SettingId id) { session.ControlChanged(id); });
  session.Attach(controls, view);
  session.state().modFactors.at(2, 2) = 3.0;
  // The first Exit is answered No and the second Yes. The checks in between show that hiding,
  // stopping and resetting are done even when the user then stays.
  prompter.Script({Answer::No, Answer::Yes});
  EXPECT_FALSE(session.Exit());
  EXPECT_EQ(view.hidden, 1);
  EXPECT_EQ(session.state().modFactors, ModFactors{});
  // For each voice a buffer is created before one is released, so the two calls alternate per
  // voice and are not grouped.
  EXPECT_THAT(output.Described(), ElementsAre("Stop v0", "Stop v1", "Stop v2", "OpenDefaultDevice",
                                              "SetCooperativeLevel", "CreateSoundBuffer v0",
                                              "Release v0", "CreateSoundBuffer v1", "Release v1",
                                              "CreateSoundBuffer v2", "Release v2"));
  ASSERT_EQ(prompter.questions.size(), 1u);
  EXPECT_EQ(prompter.questions[0].prompt, "Exit?");
  EXPECT_EQ(prompter.questions[0].title, "Quit");
  EXPECT_TRUE(session.Exit());
  session.Detach();
}

TEST_F(SessionTest, SaveWavAsksAndNoWritesNothing) {
  TempFolder folder;
  // SaveWav takes no path and writes to the current folder, so the test makes its own folder the
  // current one.
  testing::CurrentFolder current(folder.path());
  ASSERT_TRUE(session.Generate());
  prompter.Script({Answer::No});
  ASSERT_TRUE(session.SaveWav());
  EXPECT_THAT(folder.Entries(), IsEmpty());
  prompter.Script({Answer::Yes});
  ASSERT_TRUE(session.SaveWav());
  // One file only, because oscillator 1 is the only one switched on at the start.
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"osc1.wav"}));
}

// A note of oscillators 1 and 3 made, ready for Save Mix As, in a folder of
// its own.
class SaveMixTest : public SessionTest {
 protected:
  void SetUp() override {
    // The base has to go first, as it starts the session, and starting up would put the settings
    // below back to their start values.
    SessionTest::SetUp();
    session.SetSetting(kLengthSetting, 2000);
    session.SetSetting(OscSwitchSetting(2), 1);
    // Gives oscillator 3 a pitch of its own, 98 + 7 = 105, so that the mix cannot be confused with
    // one voice played twice.
    session.SetSetting(kDetune3Setting, 7);
    ASSERT_TRUE(session.Generate());
  }

  std::string File(const std::string& name) const { return (folder / name).string(); }
  // What the speakers play of the note: the mix of the voices written now.
  std::vector<std::int16_t> Heard() { return MixVoices(session.device(), session.CurrentPatch()); }

  TempFolder folder;
};

TEST_F(SaveMixTest, WritesWhatTheSwitchedOnOscillatorsPlayToTheFileChosen) {
  prompter.ScriptFiles({File("mix.wav")});
  ASSERT_TRUE(session.SaveMixAs());

  ASSERT_EQ(prompter.fileChoices.size(), 1u);
  const FileChoice& choice = prompter.fileChoices[0];
  EXPECT_EQ(choice.purpose, FileChoice::Purpose::Save);
  EXPECT_EQ(choice.title, "Save Mix As");
  EXPECT_EQ(choice.filter, "WAV files (*.wav)");
  EXPECT_EQ(choice.defaultSuffix, "wav");
  EXPECT_TRUE(choice.fileName.empty());
  EXPECT_THAT(prompter.questions, IsEmpty());
  // The mix alone: no voice files, nothing left beside it.
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"mix.wav"}));
  const std::optional<testing::WavFile> wav = testing::ReadWav(folder / "mix.wav");
  ASSERT_TRUE(wav.has_value());
  // The expected mix is made after the save, from the voices the save itself has written again.
  EXPECT_EQ(wav->samples, Heard());
  EXPECT_EQ(wav->samples.size(), 44100u);
}

// The name typed chooses the format by its extension, in either case; the
// formats' contents are read back in the export tests.
TEST_F(SaveMixTest, AFlacOrOggNameIsWrittenInThatFormat) {
  const struct {
    const char* name;
    const char* magic;  // how a file of the format starts
  } cases[] = {
      {"mix.flac", "fLaC"}, {"MIX.FLAC", "fLaC"}, {"mix.ogg", "OggS"},
      {"mix.wav", "RIFF"},  {"mix.aiff", "RIFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompter.ScriptFiles({File(c.name)});
    ASSERT_TRUE(session.SaveMixAs());
    // The first four bytes tell the format. An unknown extension such as .aiff keeps its name but
    // gets WAV contents.
    EXPECT_EQ(testing::ReadBytes(folder / c.name).substr(0, 4), c.magic);
    // Makes room for the next round and, with the check after the loop, shows that nothing but the
    // named file was written.
    std::filesystem::remove(folder / c.name);
  }
  EXPECT_THAT(folder.Entries(), IsEmpty());
}

TEST_F(SaveMixTest, TheMixFollowsTheSwitchesAndTheLengthOfNow) {
  // As Play and Save .Wav do, the last note is written again at the current
  // length, and only the oscillators switched on now are heard: here
  // oscillator 3 alone.
  session.SetSetting(OscSwitchSetting(0), 0);
  // The length grows from 2000 to 3000 without a new note, so the samples past 2000 can only be
  // right if saving writes the voices again.
  session.SetSetting(kLengthSetting, 3000);
  prompter.ScriptFiles({File("late.wav")});
  ASSERT_TRUE(session.SaveMixAs());
  const std::optional<testing::WavFile> wav = testing::ReadWav(folder / "late.wav");
  ASSERT_TRUE(wav.has_value());
  EXPECT_EQ(wav->samples, Heard());
  const SampleBuffer& osc3 = session.state().sounds.sampleBuffers[2];
  // With a single oscillator on, the mix is that voice's samples unchanged, so they can be
  // compared one by one.
  EXPECT_TRUE(std::equal(osc3.begin(), osc3.begin() + 3000, wav->samples.begin()));
}

TEST_F(SaveMixTest, ItsDialogKeepsItsOwnNameApartFromThePresets) {
  session.state().fileDialog.fileName = File("sound.bob");
  // The second dialog is opened only to see which name it offers, and is then cancelled.
  prompter.ScriptFiles({File("first.wav"), std::nullopt});
  ASSERT_TRUE(session.SaveMixAs());
  ASSERT_TRUE(session.SaveMixAs());
  ASSERT_EQ(prompter.fileChoices.size(), 2u);
  EXPECT_EQ(prompter.fileChoices[1].fileName, File("first.wav"));
  EXPECT_EQ(session.state().fileDialog.fileName, File("sound.bob"));
}

TEST_F(SaveMixTest, ACancelWritesNothingAndIsNoFailure) {
  prompter.ScriptFiles({std::nullopt});
  EXPECT_TRUE(session.SaveMixAs());
  EXPECT_THAT(folder.Entries(), IsEmpty());
  EXPECT_THAT(prompter.questions, IsEmpty());
}

TEST_F(SaveMixTest, ReplacingAFileIsAskedFirstAndNoGoesBackToTheDialog) {
  testing::WriteBytes(folder / "old.wav", "an older mix");
  // The first save uses two of these: old.wav, refused at the question, then a cancel when the
  // dialog returns. The third is for the second save, which is answered Yes.
  prompter.ScriptFiles({File("old.wav"), std::nullopt, File("old.wav")});
  prompter.Script({Answer::No, Answer::Yes});

  ASSERT_TRUE(session.SaveMixAs());
  ASSERT_EQ(prompter.questions.size(), 1u);
  EXPECT_EQ(prompter.questions[0].prompt, "old.wav already exists.\nDo you want to replace it?");
  EXPECT_EQ(prompter.questions[0].title, "Save Mix As");
  ASSERT_EQ(prompter.fileChoices.size(), 2u);
  EXPECT_EQ(prompter.fileChoices[1].fileName, File("old.wav"));
  EXPECT_EQ(testing::ReadBytes(folder / "old.wav"), "an older mix");

  ASSERT_TRUE(session.SaveMixAs());
  const std::optional<testing::WavFile> wav = testing::ReadWav(folder / "old.wav");
  ASSERT_TRUE(wav.has_value());
  EXPECT_EQ(wav->samples, Heard());
  // Nothing may be left of the script: an answer not asked for would mean that a dialog or a
  // question was skipped.
  EXPECT_TRUE(prompter.ScriptUsed());
}

TEST_F(SaveMixTest, AFailureSaysWhyAndLeavesTheOldFileAsItWas) {
  const struct {
    const char* name;
    std::string file;
    std::string reason;
    bool limitSize;
  } cases[] = {
      {"folder gone", "gone/mix.wav", "No such file or directory", false},
      {"file read-only", "locked.wav", "Permission denied", false},
      {"disk full half way", "full.wav", "File too large", true},
  };
  testing::WriteBytes(folder / "locked.wav", "kept");
  std::filesystem::permissions(folder / "locked.wav", std::filesystem::perms::owner_read);
  testing::WriteBytes(folder / "full.wav", "kept");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::set<std::string> before = folder.Entries();
    prompter.ScriptFiles({File(c.file)});
    // Only a file that exists brings up the question about replacing it, so the case of the
    // missing folder gets no answer scripted.
    if (std::filesystem::exists(folder / c.file)) prompter.Script({Answer::Yes});
    Status saved = Status::Ok();
    {
      // The limit lives only inside this block, so that it is gone before the files are read back
      // and the next case runs.
      std::optional<testing::FileSizeLimit> limit;
      // 44100 samples of two bytes are 88200 bytes, far over a limit of 100, so the write breaks
      // off part of the way through.
      if (c.limitSize) limit.emplace(100);
      saved = session.SaveMixAs();
    }
    EXPECT_EQ(saved.message(),
              "The mix was not saved: cannot write " + File(c.file) + ": " + c.reason);
    // The same names as before means that a failed save leaves no half-written file behind, under
    // any name.
    EXPECT_EQ(folder.Entries(), before);
    if (std::filesystem::exists(folder / c.file)) {
      EXPECT_EQ(testing::ReadBytes(folder / c.file), "kept");
    }
  }
}

TEST_F(SaveMixTest, AFailedVoiceWritesNothing) {
  // The note of SetUp is already written, so the call that fails is the save's own writing of the
  // voices. The message names no file, as the failure is the output's.
  output.FailCall("WriteBuffer", 1, "device gone");
  prompter.ScriptFiles({File("mix.wav")});
  EXPECT_EQ(session.SaveMixAs().message(), "The mix was not saved: device gone");
  EXPECT_THAT(folder.Entries(), IsEmpty());
}

// The program's arrangement of outputs, with a recording output standing for
// the sound server and the silent output to fall back on, so that the
// server can go away and come back. What the sound output does is told in
// its status notice, never in a message.
class LostOutputTest : public ::testing::Test {
 protected:
  // Called by the tests and not by SetUp, so that the server can be lost before the start. Its
  // assertion only returns from here, hence the ASSERT_NO_FATAL_FAILURE around the calls.
  void Start() {
    ASSERT_TRUE(session.StartUp());
    session.TellAboutSoundOutput();
    server.ClearCalls();
  }

  // Counts the tries to open the device, those that fail included.
  int Opens() const {
    int opens = 0;
    for (const std::string& call : server.Described())
      opens += call.starts_with("OpenDefaultDevice");
    return opens;
  }

  std::vector<std::string> Titles() const {
    EXPECT_THAT(prompter.notices, IsEmpty()) << "a message waits for the user";
    return prompter.StatusTitles();
  }
  // Inside this fixture and its tests the name hides the type Status.
  const Notice& Status(std::size_t shown) const { return prompter.statuses.at(shown).notice; }
  std::optional<std::string> Showing() const {
    const std::optional<Notice> notice = prompter.Showing(StatusTopic::SoundOutput);
    if (!notice) return std::nullopt;
    return notice->title;
  }
  int LinesTold(const std::string& start) const {
    int lines = 0;
    std::istringstream told(errors.str());
    for (std::string line; std::getline(told, line);) lines += line.starts_with("vorix: " + start);
    return lines;
  }

  TempFolder folder;
  std::unique_ptr<RecordingOutput> ownServer = std::make_unique<RecordingOutput>();
  // Bound before the pointer is moved into the output below. The move leaves the object where it
  // is, so the reference stays good as long as the output lives; ownServer itself is null from
  // then on.
  RecordingOutput& server = *ownServer;
  std::unique_ptr<AudioOutput> output =
      MakeFallbackOutput(std::move(ownServer), MakeSilentOutput());
  ScriptedPrompter prompter;
  std::ostringstream errors;
  Session session{*output, prompter, errors};
};

TEST_F(LostOutputTest, ALossIsToldOnceWithItsReasonWhileTheNotesAreStillMadeAndSaved) {
  ASSERT_NO_FATAL_FAILURE(Start());
  server.LoseServer("Playback state failure");

  for (int key : {65, 83, 68}) session.TellOnce(session.PressKey(key));  // A, S and D
  ASSERT_TRUE(session.SaveNoteFiles(folder.path()));

  EXPECT_THAT(Titles(), ElementsAre("Sound output lost"));
  EXPECT_THAT(Status(0).text,
              ::testing::StartsWith("The sound output was lost: Playback state failure; notes are "
                                    "still made and Save .Wav still saves them"));
  EXPECT_EQ(Status(0).kind, NoticeKind::Warning);
  EXPECT_FALSE(Status(0).passing);
  EXPECT_EQ(errors.str(), "vorix: " + Status(0).text + "\n");
  EXPECT_EQ(Showing(), "Sound output lost") << "a note made meanwhile took the loss away";
  // Every note looked for the server again, and none found it.
  EXPECT_EQ(Opens(), 3);
  EXPECT_TRUE(session.device().SoundIsOff());
  EXPECT_TRUE(std::filesystem::exists(folder / "osc1.wav"));
}

TEST_F(LostOutputTest, TheFirstNoteAfterTheServerCameBackIsPlayedOnANewDeviceAndToldOnce) {
  ASSERT_NO_FATAL_FAILURE(Start());
  server.LoseServer("Playback state failure");
  // This note meets the loss and raises the first notice; without it there would be nothing to be
  // told as back.
  ASSERT_TRUE(session.PressKey('A'));
  server.BringServerBack();
  server.ClearCalls();

  ASSERT_TRUE(session.PressKey('A'));

  // The device is opened again before the note is written and played on it.
  const std::vector<std::string> log = server.Described();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "OpenDefaultDevice");
  EXPECT_EQ(log.back(), "Play v0");
  int newest = -1;
  for (const RecordedCall& call : server.Calls()) {
    // Ends up as the serial of the last buffer created, voice 2's. The buffers come in the order
    // 0, 1, 2, so voice 0's is two lower: with 7, 8 and 9 the note must play on 7.
    if (call.name == "CreateSoundBuffer") newest = call.serial;
  }
  EXPECT_EQ(server.Calls().back().serial, newest - 2) << "played on a voice of the old device";
  EXPECT_FALSE(session.device().SoundIsOff());
  // "Back" replaces "lost", and goes by itself.
  EXPECT_THAT(Titles(), ElementsAre("Sound output lost", "Sound output back"));
  EXPECT_EQ(Status(1).text, "The sound output is back, and notes are heard again.");
  EXPECT_EQ(Status(1).kind, NoticeKind::Information);
  EXPECT_TRUE(Status(1).passing);
  EXPECT_EQ(Showing(), "Sound output back");

  // From then on the notes play without opening anything.
  server.ClearCalls();
  session.TellOnce(session.PressKey('A'));
  EXPECT_EQ(Opens(), 0);
  EXPECT_EQ(prompter.statuses.size(), 2u);
  EXPECT_EQ(LinesTold("The sound output was lost"), 1);
  EXPECT_EQ(LinesTold("The sound output is back"), 1);
}

TEST_F(LostOutputTest, WatchingTellsALossWhenItHappensWithoutOpeningAnything) {
  ASSERT_NO_FATAL_FAILURE(Start());
  session.WatchSoundOutput();
  EXPECT_THAT(prompter.statuses, IsEmpty());

  server.LoseServer("Playback state failure");
  session.WatchSoundOutput();
  // The second look and the note after it meet the same loss, and neither may tell it again.
  session.WatchSoundOutput();
  ASSERT_TRUE(session.PressKey('A'));

  EXPECT_THAT(Titles(), ElementsAre("Sound output lost"));
  EXPECT_EQ(Opens(), 1);  // the note's, not the watch's
}

TEST_F(LostOutputTest,
       WithoutAServerAtTheStartTheReasonIsToldOnceAndTheFirstNoteOnceItCameIsHeard) {
  // Lost before the start. Starting up still succeeds, because the silent output takes over.
  server.LoseServer("connection refused");
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_THAT(Titles(), ElementsAre("No sound output"));
  EXPECT_THAT(Status(0).text, ::testing::HasSubstr(": no sound server: connection refused; "));
  EXPECT_EQ(errors.str(), "vorix: " + Status(0).text + "\n");
  // Told once a run, however often the window asks.
  session.TellAboutSoundOutput();
  // The note succeeds on the silent output. Success alone must not clear the notice here; the
  // sound has to be on again.
  session.TellOnce(session.PressKey('A'));
  EXPECT_EQ(prompter.statuses.size(), 1u) << "a sound output that was never there is not lost";
  EXPECT_EQ(LinesTold("No sound output"), 1);
  EXPECT_EQ(Showing(), "No sound output") << "a note that is not heard took it away";

  server.BringServerBack();
  session.TellOnce(session.PressKey('A'));

  EXPECT_FALSE(session.device().SoundIsOff());
  EXPECT_THAT(Titles(), ElementsAre("No sound output", "Sound output back"));
  EXPECT_EQ(Showing(), "Sound output back");
}

// The sound server stops answering (a stopped process): the session's
// device waits on nothing past its limit, the notes are still made and
// saved, the user is told once that the output is lost, and once it answers,
// that it is back.
class UnansweringServerTest : public LostOutputTest {
 protected:
  // The held open has to be let go first, or the wait would not end. The wait then lets it finish
  // before the mutex and the condition it uses are destroyed, which happens ahead of the session
  // in the base.
  void TearDown() override {
    Open();
    session.device().WaitForOutput();
  }
  void Open() {
    const std::lock_guard lock(mutex);
    // Set under the lock, so that a waiter cannot check the flag and then miss the wake-up. It is
    // not set back: later holds in the same test pass straight through.
    open = true;
    changed.notify_all();
  }
  void HoldNextOpen() {
    server.BeforeCall("OpenDefaultDevice", 1, [this] {
      std::unique_lock lock(mutex);
      // The condition is checked before waiting as well, so an Open that comes first is not lost
      // and a stray wake-up does not let the call through.
      changed.wait(lock, [this] { return open; });
    });
  }

  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
};

TEST_F(UnansweringServerTest, NewGoesOnWithoutTheOutputAndTheNextNoteIsHeardOnceItAnswers) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Held only after the start, so that the device of the start opens normally and the one New asks
  // for hangs.
  HoldNextOpen();
  session.device().LimitWaits(std::chrono::milliseconds(1));
  // The open that is held has taken as long as the output may.
  session.device().LimitAnswerTime(std::chrono::milliseconds(1));

  session.TellOnce(session.New());  // returns while the open waits
  session.TellOnce(session.PressKey('A'));
  ASSERT_TRUE(session.SaveNoteFiles(folder.path()));
  EXPECT_TRUE(std::filesystem::exists(folder / "osc1.wav"));
  EXPECT_THAT(Titles(), ElementsAre("Sound output lost"));
  EXPECT_THAT(Status(0).text, ::testing::HasSubstr(": the sound server does not answer; "));

  Open();
  session.device().WaitForOutput();
  // With the limit of 1 ms left on, the next note might go on without the output although the
  // server answers again; without it the note waits and is heard.
  session.device().LimitWaits(std::nullopt);
  server.ClearCalls();
  session.TellOnce(session.PressKey('S'));

  EXPECT_EQ(server.Described().back(), "Play v0");
  EXPECT_THAT(Titles(), ElementsAre("Sound output lost", "Sound output back"));
  EXPECT_EQ(LinesTold("The sound output was lost"), 1);
}

TEST_F(UnansweringServerTest, AFirstOpenThatIsSlowTellsNothing) {
  HoldNextOpen();
  session.device().LimitWaits(std::chrono::milliseconds(1));
  // A limit the test cannot reach, so the held open counts as slow and not as failed.
  session.device().LimitAnswerTime(std::chrono::hours(24));
  ASSERT_TRUE(session.StartUp());  // returns while the open waits
  session.TellAboutSoundOutput();
  session.WatchSoundOutput();
  EXPECT_THAT(Titles(), IsEmpty()) << "a slow open was told as a failure";

  Open();
  session.device().WaitForOutput();
  // The open has succeeded by now. As no failure was told, there is no return to tell either.
  session.WatchSoundOutput();
  EXPECT_THAT(Titles(), IsEmpty());
}

TEST_F(UnansweringServerTest, AFirstOpenThatDoesNotAnswerIsToldByTheWatch) {
  HoldNextOpen();
  session.device().LimitWaits(std::chrono::milliseconds(1));
  session.device().LimitAnswerTime(std::chrono::milliseconds(5));
  ASSERT_TRUE(session.StartUp());
  session.TellAboutSoundOutput();
  // The open stays held: sooner or later it has waited past the limit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The watch is what notices that the time is up, so it is asked again and again. The deadline of
  // 60 seconds only ends the loop when the notice fails to come; a passing run leaves it at the
  // first title.
  while (Titles().empty() && std::chrono::steady_clock::now() < deadline) {
    session.WatchSoundOutput();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_THAT(Titles(), ElementsAre("No sound output"));
  EXPECT_THAT(Status(0).text, ::testing::HasSubstr(": the sound server does not answer; "));

  Open();
  session.device().WaitForOutput();
  session.device().LimitWaits(std::nullopt);
  // The server answers again, but it is this first note that brings the notice that the sound is
  // back.
  session.TellOnce(session.PressKey('A'));
  EXPECT_THAT(Titles(), ElementsAre("No sound output", "Sound output back"));
}

}  // namespace
}  // namespace vorix
