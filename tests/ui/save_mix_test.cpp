// Save Mix As from the main window's menu: the same bytes as vorix-render
// --mix writes for the same note, and what the user is told when it cannot
// be saved.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/render_flags.h"
#include "app/render_note.h"
#include "file_helpers.h"
#include "preset_lines.h"
#include "rendered_note.h"
#include "typed_file_name.h"
#include "wav_reading.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;

// Plays notes on the rig's main window, saves them through the mix entry of its context menu and
// checks the resulting file, notices and error text. A note must be made before the save, because
// the entry is disabled until then. The prompter gets its answer before the entry is triggered,
// and the file goes into the rig's temporary folder. For the comparison, the same note is rendered
// a second time from command-line flags into a folder of its own, and the two files must match
// byte for byte.
class SaveMixTest : public WindowTest {
 protected:
  // Looks the entry up afresh and checks on each call that the context menu offers it, so every
  // test that saves also covers its place in the menu.
  QAction& SaveMixEntry() {
    auto* entry = window->findChild<QAction*>(QStringLiteral("mnuSaveMix"));
    EXPECT_NE(entry, nullptr);
    EXPECT_TRUE(window->ContextMenu().actions().contains(entry));
    return *entry;
  }
  // The answer is queued first because trigger() runs the command before it returns. An empty
  // optional stands for a cancelled dialog.
  void SaveMixAs(const std::optional<std::string>& file) {
    prompter.ScriptFiles({file});
    SaveMixEntry().trigger();
  }
  std::string File(const std::string& name) const { return (folder / name).string(); }
};

TEST_F(SaveMixTest, TheEntryWaitsForTheFirstNote) {
  EXPECT_FALSE(SaveMixEntry().isEnabled());
  Click("Play");
  EXPECT_TRUE(SaveMixEntry().isEnabled());
}

// Declared ahead because the two types need each other: SameNote holds a function taking the
// fixture, and the fixture takes SameNote as its parameter.
class SameMixTest;

// The same note made on the windows and by vorix-render, from a preset or by
// settings and a letter key.
struct SameNote {
  const char* name;
  std::function<void(SameMixTest&)> makeOnTheWindows;
  // The word PRESET stands for the preset's path, which is not known yet: parameters are built
  // before any fixture has its temporary folder.
  std::vector<std::string> renderFlags;
};

// GoogleTest finds this by argument lookup and prints the name in failures instead of the struct's
// raw bytes.
void PrintTo(const SameNote& note, std::ostream* out) {
  *out << note.name;
}

// The members are public because the lambdas in the parameter list call them from outside the
// class.
class SameMixTest : public SaveMixTest, public ::testing::WithParamInterface<SameNote> {
 public:
  // Writes the file on each call. The name must stay the one that the test puts in place of
  // PRESET.
  std::string PresetFile() const {
    const fs::path file = folder / "rich.bob";
    WriteBytes(file, RichPresetLine());
    return file.string();
  }
  void Open() {
    prompter.ScriptFiles({PresetFile()});
    Click("CmdLoad");
  }
  // Must stay in step with the flags of the "Key" case. Indexes count from 0 here and from 1
  // there: row switch (2, 0) with multiply 3 and divide 11 is "--row 3:1:3:11", and envelope
  // setting 0 at 700 is the first of "700,0,0".
  void SetAndPress() {
    ShowAndActivate();
    window->SetControlValue(OscSwitchSetting(2), 1);
    window->SetControlValue(kDetune3Setting, 9);
    window->SetControlValue(kLengthSetting, 30000);
    window->SetControlValue(EnvelopeSetting(0), 700);
    window->SetControlValue(RowSwitchSetting(2, 0), 1);
    window->SetControlValue(MultiplySetting(2, 0), 3);
    window->SetControlValue(DivideSetting(2, 0), 11);
    Activate(*window);
    PressKey(Qt::Key_P);
  }
};

TEST_P(SameMixTest, TheMixIsWhatVorixRenderWritesForTheSameNote) {
  GetParam().makeOnTheWindows(*this);
  // Exactly one note, so that both sides mix the same single note.
  ASSERT_EQ(NotesMade(), 1);
  SaveMixAs(File("mine.wav"));
  EXPECT_THAT(prompter.notices, IsEmpty());

  // A second folder keeps the renderer's files apart from mine.wav.
  TempFolder rendered;
  std::vector<std::string> flags = GetParam().renderFlags;
  for (std::string& flag : flags) {
    if (flag == "PRESET") flag = (folder / "rich.bob").string();
  }
  flags.insert(flags.end(),
               {"--out", rendered.path().string(), "--mix", (rendered / "mix.wav").string()});
  ASSERT_TRUE(RenderAsVorixRender(flags));

  const std::string mine = ReadBytes(folder / "mine.wav");
  EXPECT_EQ(mine, ReadBytes(rendered / "mix.wav"));
  // A mix of something, not a second of silence.
  const std::optional<WavFile> wav = ReadWav(folder / "mine.wav");
  ASSERT_TRUE(wav.has_value());
  // Two silent files would also be equal, so at least one sample must differ from zero.
  EXPECT_NE(std::count(wav->samples.begin(), wav->samples.end(), 0),
            static_cast<std::ptrdiff_t>(wav->samples.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Notes, SameMixTest,
    ::testing::Values(
        SameNote{"Preset", [](SameMixTest& test) { test.Open(); }, {"--preset", "PRESET"}},
        SameNote{"Key",
                 [](SameMixTest& test) { test.SetAndPress(); },
                 {"--key", "P", "--osc", "1,3", "--detune3", "9", "--length", "30000", "--envelope",
                  "700,0,0", "--row", "3:1:3:11"}}),
    [](const ::testing::TestParamInfo<SameNote>& note) { return std::string(note.param.name); });

TEST_F(SaveMixTest, AFailureIsToldUnderTheCommandsName) {
  Click("Play");
  // The folder "gone" is never created, so opening the file fails with the system's own message,
  // which ends the expected text.
  SaveMixAs(File("gone/mix.wav"));
  const std::string text =
      "The mix was not saved: cannot write " + File("gone/mix.wav") + ": No such file or directory";
  ASSERT_EQ(prompter.notices.size(), 1u);
  EXPECT_EQ(prompter.notices[0].kind, NoticeKind::Warning);
  EXPECT_EQ(prompter.notices[0].title, "Save Mix As");
  EXPECT_EQ(prompter.notices[0].text, text);
  EXPECT_EQ(errors.str(), "vorix: " + text + "\n");
}

TEST_F(SaveMixTest, ACancelSaysNothingAndWritesNothing) {
  // The note enables the entry, so that the cancel is what keeps the folder empty.
  Click("Play");
  SaveMixAs(std::nullopt);
  EXPECT_THAT(prompter.notices, IsEmpty());
  EXPECT_THAT(folder.Entries(), IsEmpty());
}

// A name typed in the program's own dialog, as it is.
class TypedMixNameTest : public SaveMixTest, public ::testing::WithParamInterface<TypedName> {
 protected:
  // Built after the base class and destroyed before it, so the prompter outlives it.
  ProgramFileDialogs dialogs{prompter};
};

TEST_P(TypedMixNameTest, SaveMixAsWritesTheFileOfTheNameAsTyped) {
  Click("Play");
  // Arranged before the trigger, which does not return until the command has run.
  TypeInTheNextFileDialog(QString::fromUtf8(GetParam().typed));
  SaveMixEntry().trigger();
  EXPECT_THAT(prompter.notices, IsEmpty());
  const std::string file = std::string(GetParam().typed) + (GetParam().suffixAdded ? ".wav" : "");
  // Comparing the whole folder also catches a second file written under another spelling of the
  // name.
  EXPECT_EQ(folder.Entries(), std::set<std::string>{file});
  EXPECT_TRUE(ReadWav(folder / file).has_value());
}

INSTANTIATE_TEST_SUITE_P(Names, TypedMixNameTest, ::testing::ValuesIn(TypedNames()),
                         TypedNameTestName);

}  // namespace
}  // namespace vorix::testing
