// The preset commands as the user meets them: New, Open Preset and Save
// Preset on the main window, with scripted file dialogs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/render_flags.h"
#include "app/render_note.h"
#include "file_helpers.h"
#include "preset_lines.h"
#include "rendered_note.h"
#include "synth/renderer.h"
#include "typed_file_name.h"
#include "wav_reading.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// The values the preset file does not carry: rows 4 and 5, the envelopes.
std::vector<SettingId> UncarriedSettings() {
  std::vector<SettingId> ids;
  for (SettingId id = 0; id < kSettingCount; ++id) {
    // File positions count from 1, so 0 marks a setting that has no field in the file.
    if (kSettings[id].filePosition == 0) ids.push_back(id);
  }
  return ids;
}

// Drives the commands through the window's own buttons. File names and answers are scripted in the
// prompter before the click, and results are read from the settings, the files in the folder, the
// notices and the log of output calls. The helpers treat the settings a file carries and those it
// does not separately, because the latter come from the last Save.
class PresetsTest : public WindowTest {
 protected:
  std::string File(const std::string& name) const { return (folder / name).string(); }
  std::string WritePresetFile(const std::string& name, const std::string& text) const {
    WriteBytes(folder / name, text);
    return File(name);
  }

  void OpenFile(const std::string& file) {
    // The answer has to be in place before the click, which asks for the file at once.
    prompter.ScriptFiles({file});
    Click("CmdLoad");
  }
  void SaveAs(const std::string& file) {
    prompter.ScriptFiles({file});
    Click("CmdSave");
  }

  // Every setting moved off its start value.
  void ChangeEverySetting() {
    for (SettingId id = 0; id < kSettingCount; ++id) {
      const SettingInfo& info = kSettings[id];
      // One below the top differs from the start value for the other settings; the first
      // oscillator's switch is the exception and takes 2.
      window->SetControlValue(id, id == OscSwitchSetting(0) ? 2 : info.maximum - 1);
    }
  }

  // Every setting a file does not carry: the switches at a check value, the
  // sliders at a value such as the envelopes take, as far as their range
  // goes.
  static int UncarriedValue(SettingId id, int checkValue, int envelope) {
    const SettingInfo& info = kSettings[id];
    if (info.kind == ControlKind::CheckBox) return checkValue;
    // Setting and checking both go through this clamp, so a slider too short for the envelope
    // value is expected at its nearest end, not at the number passed in.
    return std::clamp(envelope, info.minimum, info.maximum);
  }
  void SetUncarried(int checkValue, int envelope) {
    for (SettingId id : UncarriedSettings()) {
      window->SetControlValue(id, UncarriedValue(id, checkValue, envelope));
    }
  }
  void ExpectUncarried(int checkValue, int envelope) {
    for (SettingId id : UncarriedSettings()) {
      EXPECT_EQ(window->ControlValue(id), UncarriedValue(id, checkValue, envelope)) << id;
    }
  }
  // As before the first Save: each at its start value, which switches rows 4
  // and 5 off and puts the envelopes at 0.
  void ExpectUncarriedAtStart() {
    for (SettingId id : UncarriedSettings()) {
      EXPECT_EQ(window->ControlValue(id), StartValue(id)) << kSettings[id].name;
    }
    // Checked against plain zeros as well, so the test does not rest on StartValue alone. Rows
    // count from 0 here: 3 and 4 are rows 4 and 5.
    for (int osc = 0; osc < kOscillatorCount; ++osc) {
      EXPECT_EQ(window->ControlValue(RowSwitchSetting(osc, 3)), 0) << osc;
      EXPECT_EQ(window->ControlValue(RowSwitchSetting(osc, 4)), 0) << osc;
      EXPECT_EQ(window->ControlValue(EnvelopeSetting(osc)), 0) << osc;
    }
  }

  // The one warning a failed command shows: what was not done to which
  // file, and why.
  void ExpectWarning(const char* title, const std::string& text) {
    // Exactly one notice may be there, so a test that runs several failing commands clears the
    // notices between them. The assertion also guards the index below.
    ASSERT_EQ(prompter.notices.size(), 1u);
    EXPECT_EQ(prompter.notices[0].kind, NoticeKind::Warning);
    EXPECT_EQ(prompter.notices[0].title, title);
    EXPECT_EQ(prompter.notices[0].text, text);
  }
  void ExpectNotLoaded(const std::string& file, const std::string& reason) {
    ExpectWarning("Open Preset", "The preset " + file + " was not loaded: " + reason);
  }
  void ExpectNotSaved(const std::string& file, const std::string& reason) {
    ExpectWarning("Save Preset", "The preset was not saved: cannot write " + file + ": " + reason);
  }

  // Whether anything was played since the log was cleared.
  bool Played() const {
    const std::vector<std::string> calls = output.Described();
    // The whole text of a logged call has to match, so a change in how calls are described would
    // make this return false without an error.
    return std::find(calls.begin(), calls.end(), "Play v0") != calls.end();
  }
};

TEST_F(PresetsTest, SaveAfterStartUpWritesTheWorkedExample) {
  SaveAs(File("start.bob"));
  EXPECT_EQ(ReadBytes(folder / "start.bob"), kStartPresetLine);
  ASSERT_EQ(prompter.fileChoices.size(), 1u);
  const FileChoice& choice = prompter.fileChoices[0];
  EXPECT_EQ(choice.purpose, FileChoice::Purpose::Save);
  EXPECT_EQ(choice.title, "Save Preset");
  EXPECT_EQ(choice.filter, "Files (*.bob)");
  EXPECT_EQ(choice.defaultSuffix, "bob");
  // Nothing was chosen before, so the first dialog starts without a name.
  EXPECT_TRUE(choice.fileName.empty());
  EXPECT_THAT(prompter.questions, IsEmpty());
  EXPECT_THAT(prompter.notices, IsEmpty());
  EXPECT_EQ(NotesMade(), 0);
  // The panels' rows were read from panels made for it, hidden.
  for (int osc : {1, 2}) {
    ASSERT_NE(window->ExistingPanel(osc), nullptr);
    EXPECT_FALSE(window->ExistingPanel(osc)->isVisible());
  }
}

TEST_F(PresetsTest, OneDialogServesBothCommandsAndStartsFromTheNameChosenLast) {
  SaveAs(File("first.bob"));
  // Another file than the one saved, so that each command is seen to keep
  // the name it was given.
  OpenFile(WritePresetFile("second.bob", kStartPresetLine));
  // A third dialog, cancelled: it is shown only to see which name it starts from.
  prompter.ScriptFiles({std::nullopt});
  Click("CmdSave");
  ASSERT_EQ(prompter.fileChoices.size(), 3u);
  EXPECT_EQ(prompter.fileChoices[1].purpose, FileChoice::Purpose::Open);
  EXPECT_EQ(prompter.fileChoices[1].title, "Open Preset");
  EXPECT_EQ(prompter.fileChoices[1].filter, "Files (*.bob)");
  EXPECT_EQ(prompter.fileChoices[1].defaultSuffix, "bob");
  // Open starts from the name Save was given, and the Save after it from the name Open was given,
  // so both commands read and write one shared name.
  EXPECT_EQ(prompter.fileChoices[1].fileName, File("first.bob"));
  EXPECT_EQ(prompter.fileChoices[2].purpose, FileChoice::Purpose::Save);
  EXPECT_EQ(prompter.fileChoices[2].fileName, File("second.bob"));
}

TEST_F(PresetsTest, OpenSetsEveryCarriedSettingAndPlaysANoteWithIt) {
  // Fields are given by their position, from 1. Field 1 is Multiply of row 1, oscillator 1; 10 is
  // Divide of row 5 and 11 the switch of row 1 there; 23 is Multiply of row 1, oscillator 2; 42 is
  // Divide of row 5, oscillator 3. Then come the tone, the two detunes and the length, 43 to 46.
  const std::string file = WritePresetFile("tone.bob", PresetLine({{1, "16"},
                                                                   {10, "1"},
                                                                   {11, "1"},
                                                                   {20, "1"},
                                                                   {23, "5"},
                                                                   {42, "7"},
                                                                   {43, "440"},
                                                                   {44, "-12"},
                                                                   {45, "7"},
                                                                   {46, "30000"}}));
  OpenFile(file);

  EXPECT_THAT(prompter.notices, IsEmpty());
  EXPECT_EQ(window->ControlValue(MultiplySetting(0, 0)), 16);
  EXPECT_EQ(window->ControlValue(DivideSetting(0, 4)), 1);
  EXPECT_EQ(window->ControlValue(RowSwitchSetting(0, 0)), 1);
  EXPECT_EQ(window->ControlValue(MultiplySetting(1, 0)), 5);
  EXPECT_EQ(window->ControlValue(DivideSetting(2, 4)), 7);
  EXPECT_EQ(window->ControlValue(kToneSetting), 440);
  EXPECT_EQ(window->ControlValue(kDetune2Setting), -12);
  EXPECT_EQ(window->ControlValue(kDetune3Setting), 7);
  EXPECT_EQ(window->ControlValue(kLengthSetting), 30000);
  // The detunes are added to the tone: 440 - 12 = 428 and 440 + 7 = 447.
  EXPECT_THAT(ReadOuts(), ElementsAre("440", "428", "447"));
  EXPECT_EQ(sounds.tones, (OscTones{440, 428, 447}));
  EXPECT_EQ(sounds.noteLength, 30000);
  EXPECT_EQ(NotesMade(), 1);
  EXPECT_TRUE(Played());
}

TEST_F(PresetsTest, OpenMakesTheNoteVorixRenderMakesFromThePreset) {
  const std::string file = WritePresetFile("rich.bob", RichPresetLine());
  // Generate is not pressed in this test, so the WAV files saved below hold the note that Open
  // itself made.
  OpenFile(file);
  prompter.Script({Answer::Yes});
  Click("cmdSavWav");

  // A second folder, because both ways of saving use the same three file names.
  TempFolder rendered;
  ASSERT_TRUE(RenderAsVorixRender({"--preset", file, "--out", rendered.path().string()}));
  ASSERT_EQ(rendered.Entries(), (std::set<std::string>{"osc1.wav", "osc2.wav", "osc3.wav"}));
  for (const char* name : {"osc1.wav", "osc2.wav", "osc3.wav"}) {
    // Compared byte for byte, headers included, so any difference between the two ways of
    // rendering shows.
    EXPECT_EQ(ReadBytes(folder / name), ReadBytes(rendered / name)) << name;
  }
}

TEST_F(PresetsTest, OpenSwitchingOscillatorTwoOnShowsItsPanel) {
  ShowAndActivate();
  ASSERT_FALSE(PanelShown(1));
  // Field 21 is the switch of oscillator 2. Oscillator 3 stays off, so its panel must not appear.
  OpenFile(WritePresetFile("osc2.bob", PresetLine({{21, "1"}})));
  EXPECT_EQ(window->ControlValue(OscSwitchSetting(1)), 1);
  EXPECT_TRUE(PanelShown(1));
  EXPECT_FALSE(PanelShown(2));
  EXPECT_EQ(NotesMade(), 1);
}

TEST_F(PresetsTest, OpenSwitchingARowOffResetsTheFactorsBeforeTheNote) {
  window->SetControlValue(RowSwitchSetting(0, 0), 1);
  window->SetControlValue(MultiplySetting(0, 0), 3);
  Click("Play");
  // Makes sure there is a leftover factor to reset; with 1.0 here the comparison below would prove
  // nothing.
  ASSERT_NE(state.modFactors.at(0, 0), 1.0);  // the row left its factor behind

  OpenFile(WritePresetFile("rows off.bob", kStartPresetLine));

  // The note is the one a fresh program makes with these settings.
  Sounds fresh;
  ModFactors freshFactors;
  RenderNote(Patch{}, fresh, freshFactors);
  EXPECT_EQ(sounds.sampleBuffers[0], fresh.sampleBuffers[0]);
  // One note from Generate and one from Open.
  EXPECT_EQ(NotesMade(), 2);
}

TEST_F(PresetsTest, OpenAndNewBeforeAnySaveSwitchRowsFourAndFiveOffAndZeroTheEnvelopes) {
  const std::string file = WritePresetFile("start.bob", kStartPresetLine);
  WriteBytes(folder / "reset.bob", kStartPresetLine);
  for (const char* command : {"CmdLoad", "CmdReset"}) {
    SCOPED_TRACE(command);
    // Set again in each round, since the command of the round before has put these settings back
    // to their start values.
    SetUncarried(1, 900);
    // Only Open asks for a file; New reads reset.bob without a dialog.
    if (std::string(command) == "CmdLoad") prompter.ScriptFiles({file});
    Click(command);
    ExpectUncarriedAtStart();
  }
}

TEST_F(PresetsTest, OpenTakesTheUncarriedValuesFromTheLastSaveEvenWhenItWasCancelled) {
  const std::string other = WritePresetFile("other.bob", PresetLine({{43, "300"}}));
  // The cancelled round comes second and uses other values, 2 and 1234 against 1 and 700. If a
  // cancelled Save kept no record, Open would bring back the first round's values and fail the
  // check.
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "saved");
    const int check = cancelled ? 2 : 1;
    const int envelope = cancelled ? 1234 : 700;
    SetUncarried(check, envelope);
    prompter.ScriptFiles(
        {cancelled ? std::nullopt : std::optional<std::string>(File("saved.bob"))});
    Click("CmdSave");
    // Moved away after the Save, so the expected values can only come from its record and not from
    // controls left untouched.
    SetUncarried(0, 100);

    OpenFile(other);
    ExpectUncarried(check, envelope);
    EXPECT_EQ(window->ControlValue(kToneSetting), 300);
  }
  // The cancelled Save wrote no file, although its values were kept.
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"other.bob", "saved.bob"}));
}

TEST_F(PresetsTest, SaveCapturesEveryRowAndEnvelopeButTheFileCarriesOnly46Values) {
  // These values are off their start, yet the file must equal the start line, since none of them
  // has a field in it.
  SetUncarried(1, 1500);
  SaveAs(File("mine.bob"));
  EXPECT_EQ(ReadBytes(folder / "mine.bob"), kStartPresetLine);
}

TEST_F(PresetsTest, ABadFileChangesNothingSaysWhyAndTheNextCommandWorks) {
  // 12 MiB without a comma is one single field. Its message has to quote the opening characters
  // only.
  std::string tooLong(std::size_t{12} * 1024 * 1024, '1');
  // The first case cuts 8 characters from the start line, the comma, the five digits of 22500 and
  // the CR LF, and puts the line end back. That leaves 45 whole fields.
  const struct {
    const char* name;
    std::string content;
    std::string reason;
  } cases[] = {
      {"45.bob", PresetLine({}).substr(0, kStartPresetLine.size() - 8) + "\r\n",
       "too few fields: 45 instead of 46"},
      {"empty.bob", "", "too few fields: 0 instead of 46"},
      {"word.bob", PresetLine({{17, "one"}}),
       R"(field 17 (Switch, row 1, oscillator 3): "one" is not a number)"},
      {"tone.bob", PresetLine({{43, "abc"}}), R"(field 43 (Tone): "abc" is not a number)"},
      {"switch.bob", PresetLine({{21, "3"}}),
       R"(field 21 (Switch, oscillator 2): "3" is not 0, 1 or 2)"},
      {"late.bob", PresetLine({{46, "9999999999"}}),
       R"(field 46 (Note length): "9999999999" is beyond what a slider holds)"},
      {"long.bob", tooLong,
       "field 1 (Multiply, row 1, oscillator 1): \"1111111111111111\u2026\" is longer than 100 "
       "characters"},
      {"binary.bob", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
       R"(field 1 (Multiply, row 1, oscillator 1): "\x89PNG" is not a number)"},
  };
  // With the settings off their start values, a failed Open that reset them would show just as one
  // that loaded half a file.
  ChangeEverySetting();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken afresh for each case, so a change is blamed on the file that made it.
    const Patch before = window->CurrentPatch();
    const std::string file = WritePresetFile(c.name, c.content);
    output.ClearCalls();
    prompter.notices.clear();

    OpenFile(file);

    EXPECT_EQ(window->CurrentPatch(), before);
    EXPECT_THAT(output.Described(), IsEmpty());
    ExpectNotLoaded(file, c.reason);
  }
  // The same window then opens a good file, which shows that the failures left nothing behind that
  // blocks the command.
  OpenFile(WritePresetFile("good.bob", PresetLine({{43, "500"}})));
  EXPECT_EQ(window->ControlValue(kToneSetting), 500);
  EXPECT_EQ(NotesMade(), 1);
}

TEST_F(PresetsTest, AFileGoneBeforeItIsOpenedSaysSo) {
  // The scripted dialog hands over a name without checking that the file exists, as when it is
  // deleted between the choice and the reading.
  OpenFile(File("gone.bob"));
  ExpectNotLoaded(File("gone.bob"), "No such file or directory");
  EXPECT_EQ(NotesMade(), 0);
}

TEST_F(PresetsTest, CancellingOpenDoesNothingAndSaysNothing) {
  ChangeEverySetting();
  const Patch before = window->CurrentPatch();
  output.ClearCalls();
  prompter.ScriptFiles({std::nullopt});
  Click("CmdLoad");
  // The whole patch is compared, so rows 4 and 5 and the envelopes must stay as well.
  EXPECT_EQ(window->CurrentPatch(), before);
  EXPECT_THAT(output.Described(), IsEmpty());
  EXPECT_THAT(prompter.notices, IsEmpty());
}

TEST_F(PresetsTest, SavingOverAFileAsksFirstAndNoGoesBackToTheDialog) {
  WriteBytes(folder / "old.bob", "an older preset\r\n");
  window->SetControlValue(kToneSetting, 321);

  // No, then the dialog again, cancelled: the file stays as it was.
  prompter.ScriptFiles({File("old.bob"), std::nullopt});
  prompter.Script({Answer::No});
  Click("CmdSave");
  ASSERT_EQ(prompter.questions.size(), 1u);
  EXPECT_EQ(prompter.questions[0].prompt, "old.bob already exists.\nDo you want to replace it?");
  EXPECT_EQ(prompter.questions[0].title, "Save Preset");
  ASSERT_EQ(prompter.fileChoices.size(), 2u);
  // The second dialog starts from the refused name, so the user can alter it and need not type it
  // again.
  EXPECT_EQ(prompter.fileChoices[1].fileName, File("old.bob"));
  EXPECT_EQ(ReadBytes(folder / "old.bob"), "an older preset\r\n");

  // Yes: the file holds exactly the one line.
  prompter.ScriptFiles({File("old.bob")});
  prompter.Script({Answer::Yes});
  Click("CmdSave");
  // The older content must be gone entirely, not just overwritten at its beginning.
  EXPECT_EQ(ReadBytes(folder / "old.bob"), PresetLine({{43, "321"}}));
  EXPECT_TRUE(prompter.ScriptUsed());
  EXPECT_THAT(prompter.notices, IsEmpty());
}

TEST_F(PresetsTest, AFailedSaveSaysWhyAndLeavesTheOldFileIntact) {
  WriteBytes(folder / "old.bob", kStartPresetLine);
  window->SetControlValue(kToneSetting, 321);
  prompter.ScriptFiles({File("old.bob")});
  prompter.Script({Answer::Yes});
  {
    // The preset line is longer than 10 bytes, so the write fails. The block keeps the limit to
    // the save, and the checks after it run without one.
    FileSizeLimit limit(10);
    Click("CmdSave");
  }
  EXPECT_EQ(ReadBytes(folder / "old.bob"), kStartPresetLine);
  // No partial or temporary file may stay beside the old one.
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"old.bob"}));
  ExpectNotSaved(File("old.bob"), "File too large");
}

TEST_F(PresetsTest, SavingIntoAFolderThatIsGoneSaysWhy) {
  SaveAs(File("gone/x.bob"));
  ExpectNotSaved(File("gone/x.bob"), "No such file or directory");
}

TEST_F(PresetsTest, NewRestoresResetBobWithoutANote) {
  // The fields are Multiply and the switch of row 2, oscillator 1, the switch of oscillator 3, the
  // tone, its detune and the length.
  WriteBytes(folder / "reset.bob",
             PresetLine({{2, "9"}, {12, "1"}, {22, "1"}, {43, "200"}, {45, "-5"}, {46, "1000"}}));
  ShowAndActivate();
  ChangeEverySetting();
  // A note is made first, so New has factors to reset. The log is cleared after it, so the calls
  // checked below are New's alone.
  Click("Play");
  output.ClearCalls();

  Click("CmdReset");

  EXPECT_EQ(window->ControlValue(MultiplySetting(0, 1)), 9);
  EXPECT_EQ(window->ControlValue(RowSwitchSetting(0, 1)), 1);
  EXPECT_EQ(window->ControlValue(OscSwitchSetting(2)), 1);
  EXPECT_EQ(window->ControlValue(OscSwitchSetting(1)), 0);
  EXPECT_EQ(window->ControlValue(kToneSetting), 200);
  EXPECT_EQ(window->ControlValue(kDetune3Setting), -5);
  EXPECT_EQ(sounds.noteLength, 1000);
  // Detune 2 is 0 and detune 3 is -5, so the tone of 200 gives 200 and 195.
  EXPECT_THAT(ReadOuts(), ElementsAre("200", "200", "195"));
  EXPECT_TRUE(PanelShown(2));
  EXPECT_EQ(state.modFactors, ModFactors{});
  // Stops and reopens the device, and plays nothing.
  const std::vector<std::string> calls = output.Described();
  // Asserted first, because the range below reads four entries. Only those four are held to an
  // order; the calls after them are just searched for what must not be there.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 4),
              ElementsAre("Stop v0", "Stop v1", "Stop v2", "OpenDefaultDevice"));
  EXPECT_THAT(calls, Not(Contains("WriteBuffer v0")));
  EXPECT_FALSE(Played());
  EXPECT_THAT(prompter.fileChoices, IsEmpty());
  EXPECT_THAT(prompter.notices, IsEmpty());
}

// As saved by an editor that ends lines with CR alone, one value a line.
TEST_F(PresetsTest, NewAndOpenReadAPresetWithCrLineEnds) {
  std::vector<std::string> fields = StartPresetFields();
  // Index 42 is field 43, the tone, as the vector counts from 0.
  fields[42] = "200";
  WriteBytes(folder / "reset.bob", JoinFields(fields, "\r") + "\r");
  Click("CmdReset");
  EXPECT_EQ(window->ControlValue(kToneSetting), 200);
  fields[42] = "300";
  output.ClearCalls();
  // Unlike reset.bob above, this file has no CR after its last value; both forms have to be read.
  OpenFile(WritePresetFile("cr.bob", JoinFields(fields, "\r")));
  EXPECT_EQ(window->ControlValue(kToneSetting), 300);
  EXPECT_EQ(NotesMade(), 1);
  EXPECT_THAT(prompter.notices, IsEmpty());
}

TEST_F(PresetsTest, NewResetsTheFactorsEvenWhenNoRowSwitchChanges) {
  // Field 11 switches row 1 on, as it already is on the window, so New has no row switch to
  // change.
  WriteBytes(folder / "reset.bob", PresetLine({{11, "1"}, {1, "3"}}));
  window->SetControlValue(RowSwitchSetting(0, 0), 1);
  window->SetControlValue(MultiplySetting(0, 0), 3);
  Click("Play");
  ASSERT_NE(state.modFactors.at(0, 0), 1.0);
  Click("CmdReset");
  // The switch stayed on, so the reset of the factors cannot have come from switching the row off.
  ASSERT_EQ(window->ControlValue(RowSwitchSetting(0, 0)), 1);
  EXPECT_EQ(state.modFactors, ModFactors{});
}

// A folder without reset.bob is the usual case, which New does not mention;
// a reset.bob that is there and cannot be used is told, with the reason.
TEST_F(PresetsTest, NewWithoutAUsableResetBobRestoresTheStartValuesAndSaysWhy) {
  const struct {
    const char* name;
    std::optional<std::string> content;  // nothing: no file; empty: a folder of that name
    std::string reason;                  // empty: nothing is told
  } cases[] = {
      {"missing", std::nullopt, ""},
      {"short", "2,2,2\r\n", "too few fields: 3 instead of 46"},
      {"not a number", PresetLine({{43, "loud"}}), R"(field 43 (Tone): "loud" is not a number)"},
      {"a switch at 5", PresetLine({{43, "400"}, {20, "5"}}),
       R"(field 20 (Switch, oscillator 1): "5" is not 0, 1 or 2)"},
      {"a folder", "", "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The round before may have left a file or a folder of this name; remove_all takes either, and
    // does nothing when there is none.
    fs::remove_all(folder / "reset.bob");
    // Removed so that the Save below does not ask about replacing it; no answer is scripted for
    // that question.
    fs::remove(folder / "saved.bob");
    if (c.content && c.content->empty()) {
      fs::create_directory(folder / "reset.bob");
    } else if (c.content) {
      WriteBytes(folder / "reset.bob", *c.content);
    }
    ChangeEverySetting();
    // Saved first, so that the values a file does not carry are in the
    // record too.
    SaveAs(File("saved.bob"));
    prompter.notices.clear();

    Click("CmdReset");

    // Every setting, the envelopes and rows 4 and 5 as well.
    EXPECT_EQ(window->CurrentPatch(), Patch{});
    EXPECT_THAT(ReadOuts(), ElementsAre("98", "98", "98"));
    EXPECT_EQ(sounds.noteLength, 22500);
    // The program never writes it.
    EXPECT_EQ(fs::exists(folder / "reset.bob"), c.content.has_value());
    if (c.reason.empty()) {
      EXPECT_THAT(prompter.notices, IsEmpty());
    } else {
      // The message gives the full path, worked out from the current folder, where New looks for
      // the file.
      ExpectWarning("New", "New did not use " + fs::absolute("reset.bob").string() + ": " +
                               c.reason + ". Every setting took its start value instead.");
    }
  }
}

TEST_F(PresetsTest, AfterNewWithoutResetBobOpenStillTakesTheUncarriedValuesFromTheLastSave) {
  const std::string other = WritePresetFile("other.bob", PresetLine({{43, "300"}}));
  SetUncarried(1, 700);
  SaveAs(File("saved.bob"));
  // New puts the settings back but leaves the record of the last Save alone; the Open below still
  // finds 1 and 700 in it.
  Click("CmdReset");
  ExpectUncarriedAtStart();

  OpenFile(other);
  ExpectUncarried(1, 700);
  EXPECT_EQ(window->ControlValue(kToneSetting), 300);
}

TEST_F(PresetsTest, SavingOverResetBobChangesWhatNewRestores) {
  window->SetControlValue(kToneSetting, 640);
  // A bare name, so the file lands in the current folder. None is there yet, so no question about
  // replacing it comes up.
  SaveAs("reset.bob");
  // Moved away from 640, so that New can only get that value from the file just saved.
  window->SetControlValue(kToneSetting, 100);
  Click("CmdReset");
  EXPECT_EQ(window->ControlValue(kToneSetting), 640);
}

// A name typed in the program's own dialog, as it is.
class TypedPresetNameTest : public PresetsTest, public ::testing::WithParamInterface<TypedName> {
 protected:
  // Built on the rig's prompter and declared in the derived class, so it is made after the
  // prompter and destroyed before it.
  ProgramFileDialogs dialogs{prompter};
};

TEST_P(TypedPresetNameTest, SavePresetWritesTheFileOfTheNameAsTyped) {
  // Arranged before the click, because the click does not return until the dialog has closed.
  TypeInTheNextFileDialog(QString::fromUtf8(GetParam().typed));
  Click("CmdSave");
  EXPECT_THAT(prompter.notices, IsEmpty());
  // The table says for each name whether the dialog adds the ending; a name that needs none must
  // not get a second one.
  const std::string file = std::string(GetParam().typed) + (GetParam().suffixAdded ? ".bob" : "");
  // The folder must hold this one file, so a file written under a slightly different name fails
  // the test too.
  EXPECT_EQ(folder.Entries(), std::set<std::string>{file});
  EXPECT_EQ(ReadBytes(folder / file), kStartPresetLine);
}

TEST_P(TypedPresetNameTest, OpenPresetOpensTheFileOfTheNameAsTyped) {
  const std::string file = std::string(GetParam().typed) + (GetParam().suffixAdded ? ".bob" : "");
  WritePresetFile(file, PresetLine({{43, "200"}}));
  TypeInTheNextFileDialog(QString::fromUtf8(GetParam().typed));
  Click("CmdLoad");
  EXPECT_THAT(prompter.notices, IsEmpty());
  EXPECT_EQ(NotesMade(), 1);
  EXPECT_EQ(window->ControlValue(kToneSetting), 200);
  // The name kept for the next dialog is the full path with the ending, not the text as typed.
  EXPECT_EQ(state.fileDialog.fileName, File(file));
}

// Runs both tests above once for each entry of TypedNames.
INSTANTIATE_TEST_SUITE_P(Names, TypedPresetNameTest, ::testing::ValuesIn(TypedNames()),
                         TypedNameTestName);

// A name longer than the file system takes (255 bytes here) is taken by the
// dialog like any other, Save staying clickable, and the save says why it
// failed: Qt's dialog would grey out Save without a word.
TEST_F(PresetsTest, ANameTooLongForTheFileSystemIsToldAsTheSavesFailure) {
  ProgramFileDialogs dialogs{prompter};
  // 256 is too long by itself. 252 would fit, but with the four characters of .bob it comes to
  // 256, so the limit is passed only once the ending is added.
  for (const std::size_t length : {std::size_t{256}, std::size_t{252}}) {
    SCOPED_TRACE(length);
    prompter.notices.clear();
    const std::string name(length, 'a');
    // Queued before the click and run by the dialog's own event loop, since the click blocks while
    // the dialog is open. That is also why the name can be captured by reference: it outlives the
    // click.
    QTimer::singleShot(0, [&name] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << "no file dialog is shown";
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      ASSERT_NE(field, nullptr);
      ASSERT_NE(buttons, nullptr);
      QAbstractButton* save = buttons->button(QDialogButtonBox::Save);
      QTest::keyClicks(field, QString::fromStdString(name));
      EXPECT_TRUE(save->isEnabled());
      save->click();
      // A dialog that stayed open would keep the click below from returning and hang the test, so
      // it is closed here after the failure is noted.
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the dialog did not take the name";
        dialog->reject();
      }
    });
    Click("CmdSave");
    // The ending is part of the name reported for both lengths.
    ExpectNotSaved(File(name + ".bob"), "File name too long");
    EXPECT_THAT(folder.Entries(), IsEmpty());
  }
}

}  // namespace
}  // namespace vorix::testing
