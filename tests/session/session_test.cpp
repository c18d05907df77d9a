#include "session/session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "audio/default_output.h"
#include "audio/silent_output.h"
#include "recording_output.h"
#include "scripted_prompter.h"
#include "synth/key_map.h"
#include "temp_folder.h"

namespace vorix {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ScriptedPrompter;

// A view that keeps what it was asked to show.
class RecordingProgramView final : public ProgramView {
 public:
  void ShowTones(const OscTones& shown) override { tones.push_back(shown); }
  void ShowProgress(std::int32_t sample, std::int32_t) override { lastSample = sample; }
  void EnableReplay() override { replayEnabled = true; }
  void ShowHeard(std::span<const std::int16_t> mix) override { heard = mix.size(); }
  void ShowPanel(int osc) override { panels.push_back(osc); }
  void HideForExit() override { ++hidden; }

  std::vector<OscTones> tones;
  std::int32_t lastSample = -1;
  bool replayEnabled = false;
  std::size_t heard = 0;
  std::vector<int> panels;
  int hidden = 0;
};

// A freshly started program without windows over a recording output.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.StartUp());
    output.ClearCalls();
  }

  int Get(SettingId id) { return GetSetting(session.CurrentPatch(), id); }
  int NotesMade() const {
    int notes = 0;
    for (const std::string& call : output.Described()) notes += call == "CreateSoundBuffer v0";
    return notes;
  }

  RecordingOutput output;
  ScriptedPrompter prompter;
  std::ostringstream errors;
  Session session{output, prompter, errors};
};

TEST(SessionStartUp, SetsTheStartValuesThenOpensTheDevice) {
  RecordingOutput output;
  ScriptedPrompter prompter;
  std::ostringstream errors;
  Session session(output, prompter, errors);
  session.state().sounds.noteLength = 100;
  session.state().modFactors.at(1, 1) = 0.5;
  ASSERT_TRUE(session.StartUp());
  EXPECT_EQ(session.CurrentPatch(), Patch{});
  EXPECT_EQ(session.state().sounds.tones, (OscTones{98, 98, 98}));
  EXPECT_EQ(session.state().sounds.noteLength, 22500);
  EXPECT_EQ(session.state().modFactors, ModFactors{});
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
  EXPECT_EQ(started.message(), "The sound output could not be opened: no server");
  EXPECT_THAT(prompter.notices, IsEmpty());  // the window tells it once it is up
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
    session.SetSetting(kDetune2Setting, c.detune2);
    output.ClearCalls();
    ASSERT_TRUE(session.PressKey(c.keyCode));
    EXPECT_EQ(Get(kToneSetting), *KeyPitch(c.keyCode));
    EXPECT_EQ(session.state().sounds.tones, c.tones);
    EXPECT_EQ(NotesMade(), 1);
  }
}

TEST_F(SessionTest, KeysOutsideTheKeyMapDoNothing) {
  for (int keyCode : {int{'0'}, int{'9'}, int{' '}, int{'a'}, 0x01000030 /* F1 */, 0}) {
    ASSERT_TRUE(session.PressKey(keyCode));
  }
  EXPECT_THAT(output.Described(), IsEmpty());
  EXPECT_EQ(Get(kToneSetting), 98);
}

TEST_F(SessionTest, ChangesOfControlsRunTheirFollowUps) {
  // The session's own settings stand in for the windows' controls.
  session.state().modFactors.at(0, 0) = 0.25;
  session.SetSetting(RowSwitchSetting(2, 3), 1);
  EXPECT_EQ(session.state().modFactors, ModFactors{});
  session.SetSetting(kLengthSetting, 300);
  EXPECT_EQ(session.state().sounds.noteLength, 300);
  session.SetSetting(kDetune3Setting, 12);
  EXPECT_EQ(session.state().sounds.tones, (OscTones{98, 98, 110}));
  session.SetSetting(kToneSetting, 200);
  EXPECT_EQ(session.state().sounds.tones, (OscTones{200, 200, 212}));
}

TEST_F(SessionTest, TheViewShowsTonesProgressReplayAndWhatIsHeard) {
  HeadlessControls controls([this](SettingId id) { session.ControlChanged(id); });
  RecordingProgramView view;
  session.Attach(controls, view);
  controls.SetControlValue(kLengthSetting, 1000);
  controls.SetControlValue(OscSwitchSetting(2), 1);
  controls.SetControlValue(OscSwitchSetting(1), 1);
  // Every checked panel comes up, oscillator 3's last.
  EXPECT_THAT(view.panels, ElementsAre(2, 1, 2));
  ASSERT_TRUE(session.Generate());
  EXPECT_EQ(view.lastSample, 1000);
  EXPECT_TRUE(view.replayEnabled);
  EXPECT_EQ(view.heard, 44100u);
  ASSERT_GE(view.tones.size(), 2u);
  session.Detach();
}

TEST_F(SessionTest, ANoteFailureIsToldOnceUntilANoteSucceeds) {
  for (int k = 0; k < 3; ++k) {
    output.FailCall("CreateSoundBuffer", 1, "device gone");
    session.TellOnce(session.Generate());
  }
  ASSERT_EQ(prompter.notices.size(), 1u);
  EXPECT_EQ(prompter.notices[0].kind, NoticeKind::Warning);
  EXPECT_EQ(prompter.notices[0].text, "The note could not be played: device gone");
  EXPECT_EQ(errors.str(), "vorix: The note could not be played: device gone\n");

  session.TellOnce(session.Generate());
  output.FailCall("Play", 1, "device gone");
  session.TellOnce(session.Generate());
  EXPECT_EQ(prompter.notices.size(), 2u);
}

TEST_F(SessionTest, OtherFailuresAreToldEveryTime) {
  for (int k = 0; k < 2; ++k) {
    session.Tell("Save Preset", Status::Error("The preset was not saved: disk full"));
  }
  ASSERT_EQ(prompter.notices.size(), 2u);
  EXPECT_EQ(prompter.notices[1].title, "Save Preset");
  session.Tell("Save Preset", Status::Ok());
  EXPECT_EQ(prompter.notices.size(), 2u);
}

TEST_F(SessionTest, ExitStopsReopensResetsThenAsks) {
  RecordingProgramView view;
  HeadlessControls controls([this](SettingId id) { session.ControlChanged(id); });
  session.Attach(controls, view);
  session.state().modFactors.at(2, 2) = 3.0;
  prompter.Script({Answer::No, Answer::Yes});
  EXPECT_FALSE(session.Exit());
  EXPECT_EQ(view.hidden, 1);
  EXPECT_EQ(session.state().modFactors, ModFactors{});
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
  testing::CurrentFolder current(folder.path());
  ASSERT_TRUE(session.Generate());
  prompter.Script({Answer::No});
  ASSERT_TRUE(session.SaveWav());
  EXPECT_THAT(folder.Entries(), IsEmpty());
  prompter.Script({Answer::Yes});
  ASSERT_TRUE(session.SaveWav());
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"osc1.wav"}));
}

// The program's arrangement of outputs, with a recording output standing for
// the sound server and the silent output to fall back on, so that the
// server can go away and come back.
class LostOutputTest : public ::testing::Test {
 protected:
  void Start() {
    ASSERT_TRUE(session.StartUp());
    session.TellAboutSoundOutput();
    server.ClearCalls();
  }

  int Opens() const {
    int opens = 0;
    for (const std::string& call : server.Described())
      opens += call.starts_with("OpenDefaultDevice");
    return opens;
  }

  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const Notice& notice : prompter.notices) titles.push_back(notice.title);
    return titles;
  }

  TempFolder folder;
  std::unique_ptr<RecordingOutput> ownServer = std::make_unique<RecordingOutput>();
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

  for (int key : {65, 83, 68}) EXPECT_TRUE(session.PressKey(key));  // A, S and D
  ASSERT_TRUE(session.SaveNoteFiles(folder.path()));

  EXPECT_THAT(Titles(), ElementsAre("Sound output lost"));
  EXPECT_THAT(prompter.notices[0].text,
              ::testing::StartsWith("The sound output was lost (Playback state failure)."));
  EXPECT_EQ(errors.str(), "vorix: " + prompter.notices[0].text + "\n");
  // Every note looked for the server again, and none found it.
  EXPECT_EQ(Opens(), 3);
  EXPECT_TRUE(session.device().SoundIsOff());
  EXPECT_TRUE(std::filesystem::exists(folder / "osc1.wav"));
}

TEST_F(LostOutputTest, TheFirstNoteAfterTheServerCameBackIsPlayedOnANewDeviceAndToldOnce) {
  ASSERT_NO_FATAL_FAILURE(Start());
  server.LoseServer("Playback state failure");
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
    if (call.name == "CreateSoundBuffer") newest = call.serial;
  }
  EXPECT_EQ(server.Calls().back().serial, newest - 2) << "played on a voice of the old device";
  EXPECT_FALSE(session.device().SoundIsOff());
  EXPECT_THAT(Titles(), ElementsAre("Sound output lost", "Sound output back"));
  EXPECT_EQ(prompter.notices[1].text, "The sound output is back: notes are heard again.");

  // From then on the notes play without opening anything.
  server.ClearCalls();
  ASSERT_TRUE(session.PressKey('A'));
  EXPECT_EQ(Opens(), 0);
  EXPECT_EQ(prompter.notices.size(), 2u);
}

TEST_F(LostOutputTest, WatchingTellsALossWhenItHappensWithoutOpeningAnything) {
  ASSERT_NO_FATAL_FAILURE(Start());
  session.WatchSoundOutput();
  EXPECT_THAT(prompter.notices, IsEmpty());

  server.LoseServer("Playback state failure");
  session.WatchSoundOutput();
  session.WatchSoundOutput();
  ASSERT_TRUE(session.PressKey('A'));

  EXPECT_THAT(Titles(), ElementsAre("Sound output lost"));
  EXPECT_EQ(Opens(), 1);  // the note's, not the watch's
}

TEST_F(LostOutputTest, WithoutAServerAtTheStartTheReasonIsToldAndTheFirstNoteOnceItCameIsHeard) {
  server.LoseServer("connection refused");
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_THAT(Titles(), ElementsAre("No sound output"));
  EXPECT_THAT(prompter.notices[0].text,
              ::testing::HasSubstr("(no sound server: connection refused)"));
  EXPECT_THAT(errors.str(), ::testing::HasSubstr("no sound server: connection refused"));
  ASSERT_TRUE(session.PressKey('A'));
  EXPECT_EQ(prompter.notices.size(), 1u) << "a sound output that was never there is not lost";

  server.BringServerBack();
  ASSERT_TRUE(session.PressKey('A'));

  EXPECT_FALSE(session.device().SoundIsOff());
  EXPECT_THAT(Titles(), ElementsAre("No sound output", "Sound output back"));
}

}  // namespace
}  // namespace vorix
