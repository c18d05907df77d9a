// Preset files named on the command line, opened once the main window is up:
// the last as Open Preset opens it, a note for the others.

#include "session/start_presets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QScreen>
#include <filesystem>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "preset_lines.h"
#include "ui/message_box_prompter.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Opens presets through OpenPresetsAtStart and checks what the user would notice: control values,
// notes made, notices and the error stream. The constructor shows the main window first, as the
// files are opened into a window already up. Tests write their files into the rig's folder and
// name them either in full or relative to it. Tests that loop over cases share one window and
// prompter, so they clear what was recorded before each case.
class StartPresetsTest : public WindowTest {
 protected:
  StartPresetsTest() { ShowAndActivate(); }

  std::string File(const std::string& name) const { return (folder / name).string(); }

  void OpenAtStart(const std::vector<fs::path>& files) { OpenPresetsAtStart(session, files); }

  // Checks kind and title while collecting, so a test that compares only the texts still finds a
  // notice of the wrong sort.
  std::vector<std::string> NoticeTexts() const {
    std::vector<std::string> texts;
    for (const Notice& notice : prompter.notices) {
      EXPECT_EQ(notice.kind, NoticeKind::Warning) << notice.text;
      EXPECT_EQ(notice.title, "Open Preset") << notice.text;
      texts.push_back(notice.text);
    }
    return texts;
  }
};

TEST_F(StartPresetsTest, AGoodFileIsOpenedAsOpenPresetOpensIt) {
  // Fields are numbered from 1, so 46, the note length, is the last of a line's 46 fields.
  WriteBytes(folder / "osc2.bob", PresetLine({{21, "1"}, {43, "440"}, {44, "-12"}, {46, "30000"}}));
  // Named as a user types it, from the folder Vorix started in.
  OpenAtStart({"osc2.bob"});

  EXPECT_THAT(prompter.notices, IsEmpty());
  EXPECT_EQ(window->ControlValue(OscSwitchSetting(1)), 1);
  EXPECT_EQ(window->ControlValue(kToneSetting), 440);
  EXPECT_EQ(window->ControlValue(kLengthSetting), 30000);
  // The second oscillator is detuned by -12, hence 440 - 12 = 428.
  EXPECT_THAT(ReadOuts(), ElementsAre("440", "428", "440"));
  EXPECT_EQ(sounds.noteLength, 30000);
  EXPECT_EQ(NotesMade(), 1);
  EXPECT_TRUE(PanelShown(1));
  EXPECT_FALSE(PanelShown(2));

  // The next preset dialog starts from the file, wherever the folder changes to.
  const fs::path elsewhere = fs::temp_directory_path();
  // The preset was named relative to the old folder. Leaving that folder shows that the full path
  // was kept: a bare osc2.bob would now point somewhere else.
  const CurrentFolder moved(elsewhere);
  // The dialog is answered with no file, since only the name it starts from matters here.
  prompter.ScriptFiles({std::nullopt});
  Click("CmdLoad");
  ASSERT_EQ(prompter.fileChoices.size(), 1u);
  EXPECT_EQ(prompter.fileChoices[0].fileName, File("osc2.bob"));
}

TEST_F(StartPresetsTest, AFileThatCannotBeReadIsToldAsOpenPresetTellsItAndNothingChanges) {
  const struct {
    const char* name;
    // Without content no file is written, which makes the missing.bob case.
    std::optional<std::string> content;
  } cases[] = {
      {"missing.bob", std::nullopt},
      {"short.bob", PresetLine({}).substr(0, kStartPresetLine.size() - 8) + "\r\n"},
      {"word.bob", PresetLine({{43, "high"}})},
      {"switch.bob", PresetLine({{21, "3"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = File(c.name);
    if (c.content) WriteBytes(file, *c.content);
    prompter.notices.clear();
    errors.str("");
    output.ClearCalls();

    OpenAtStart({file});

    // Each case starts from the default patch and must leave it so, which is why the cases need no
    // reset of the controls between them.
    EXPECT_EQ(window->CurrentPatch(), Patch{});
    EXPECT_EQ(NotesMade(), 0);
    EXPECT_FALSE(PanelShown(1));
    const std::vector<std::string> atStart = NoticeTexts();
    ASSERT_EQ(atStart.size(), 1u);
    EXPECT_THAT(atStart[0], HasSubstr(file));
    // The error stream gets the same sentence as the notice, after the program's name.
    EXPECT_EQ(errors.str(), "vorix: " + atStart[0] + "\n");

    // Word for word what Open Preset says of the same file.
    prompter.notices.clear();
    prompter.ScriptFiles({file});
    Click("CmdLoad");
    EXPECT_EQ(NoticeTexts(), atStart);
  }
}

TEST_F(StartPresetsTest, OfSeveralFilesTheLastIsOpenedAndTheOthersAreNamedOnce) {
  // Each file has a tone of its own, so the tone alone tells which one was opened.
  WriteBytes(folder / "a.bob", PresetLine({{43, "300"}}));
  WriteBytes(folder / "b.bob", PresetLine({{43, "400"}}));
  WriteBytes(folder / "c.bob", PresetLine({{43, "500"}}));
  WriteBytes(folder / "bad.bob", "1,2,3\r\n");
  const struct {
    std::vector<fs::path> files;
    int tone;  // after the start
    // In the order told: the failure to load comes before the note on the files passed over.
    std::vector<std::string> told;
  } cases[] = {
      {{"a.bob", "c.bob"}, 500, {"Only the last preset named is opened: a.bob is not."}},
      {{"a.bob", "b.bob", "c.bob"},
       500,
       {"Only the last preset named is opened: a.bob, b.bob are not."}},
      // The files before are not opened in its place.
      {{"a.bob", "bad.bob"},
       98,
       {"The preset bad.bob was not loaded: too few fields: 3 instead of 46",
        "Only the last preset named is opened: a.bob is not."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files.size());
    // No file here holds 98, so finding it afterwards means that no preset was opened.
    window->SetControlValue(kToneSetting, 98);
    prompter.notices.clear();
    errors.str("");
    output.ClearCalls();

    OpenAtStart(c.files);

    EXPECT_EQ(window->ControlValue(kToneSetting), c.tone);
    // An opened preset plays one note and a failed one none, so two or three files named still
    // make a single note.
    EXPECT_EQ(NotesMade(), c.tone == 98 ? 0 : 1);
    EXPECT_EQ(NoticeTexts(), c.told);
    std::string lines;
    for (const std::string& text : c.told) lines += "vorix: " + text + "\n";
    EXPECT_EQ(errors.str(), lines);
  }
}

TEST_F(StartPresetsTest, OfAHundredFilesTheFirstFewAreNamedAndTheNoticeFitsTheScreen) {
  // Long names in a deep folder, as a file manager passes them.
  const fs::path deep = folder / std::string(80, 'd') / "\u00fcbung";
  fs::create_directories(deep);
  std::vector<fs::path> files;
  for (int i = 0; i < 100; ++i) {
    files.push_back(deep / ("preset number " + std::to_string(i) + ".bob"));
    // Tones run from 200 to 299, so the last file is known by 299.
    WriteBytes(files.back(), PresetLine({{43, std::to_string(200 + i)}}));
  }

  OpenAtStart(files);

  EXPECT_EQ(window->ControlValue(kToneSetting), 299);
  const std::vector<std::string> told = NoticeTexts();
  ASSERT_EQ(told.size(), 1u);
  const std::string& text = told[0];
  EXPECT_THAT(text, HasSubstr("preset number 0.bob, "));
  // Of the 99 files not opened, numbers 0 to 2 are named and the other 96 only counted.
  EXPECT_THAT(text, HasSubstr("preset number 2.bob and 96 more are not."));
  EXPECT_THAT(text, Not(HasSubstr("preset number 3.bob")));
  // Files are named without their folder, whose 80 letters would otherwise swell the notice with
  // each name.
  EXPECT_THAT(text, Not(HasSubstr(std::string(80, 'd'))));

  // As the window shows it: a few lines, well inside the screen.
  const auto box = MakeNoticeBox(prompter.notices[0]);
  box->show();
  // The label is found by the object name Qt gives a message box's text. Its height divided by the
  // line spacing gives the number of lines, rounded down.
  const int lines = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->height() /
                    box->fontMetrics().lineSpacing();
  EXPECT_LE(lines, 8) << text;
  EXPECT_LE(box->frameGeometry().height(), box->screen()->availableGeometry().height() / 2);
  EXPECT_LE(box->frameGeometry().width(), box->screen()->availableGeometry().width());
}

TEST_F(StartPresetsTest, NoFileNamedDoesNothing) {
  OpenAtStart({});
  EXPECT_THAT(prompter.notices, IsEmpty());
  EXPECT_EQ(NotesMade(), 0);
  // With nothing opened, the preset dialog has no file to start from either.
  EXPECT_TRUE(state.fileDialog.fileName.empty());
}

}  // namespace
}  // namespace vorix::testing
