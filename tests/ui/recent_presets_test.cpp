// The recent presets of the right-click menu: the files opened or saved
// last, newest first, each opening as Open Preset opens it, and kept in the
// user's settings (a folder of the test run's own) from one run to the next.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "preset_lines.h"
#include "ui/desk_settings.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Before the window starts: no recent presets from earlier tests.
struct NoRecentPresets {
  NoRecentPresets() { QSettings().remove(QStringLiteral("Desk")); }
};

class RecentPresetsTest : private NoRecentPresets, public WindowTest {
 protected:
  std::string WritePreset(const std::string& name, int tone) const {
    WriteBytes(folder / name, PresetLine({{43, std::to_string(tone)}}));
    return (folder / name).string();
  }
  void OpenFile(const std::string& file) {
    prompter.ScriptFiles({file});
    window->Open();
  }
  void SaveAs(const std::string& file) {
    prompter.ScriptFiles({file});
    window->Save();
  }

  QMenu* RecentMenu() { return window->ContextMenu().findChild<QMenu*>("mnuRecent"); }
  // The files the menu lists, in its order.
  std::vector<std::string> Listed() {
    std::vector<std::string> files;
    for (const QAction* item : RecentMenu()->actions()) {
      QString text = item->text();
      text.remove(0, text.indexOf(QLatin1Char(' ')) + 1);
      files.push_back(text.replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString());
    }
    return files;
  }
  QAction* Item(int index) {
    return RecentMenu()->findChild<QAction*>(QStringLiteral("mnuRecent(%1)").arg(index));
  }
};

TEST_F(RecentPresetsTest, OpenedAndSavedFilesAreListedNewestFirstOnceAndBounded) {
  ASSERT_NE(RecentMenu(), nullptr);
  EXPECT_FALSE(RecentMenu()->isEnabled());
  const std::string a = WritePreset("a&b.bob", 300);
  OpenFile(a);
  const std::string saved = (folder / "saved.bob").string();
  SaveAs(saved);
  OpenFile(a);
  EXPECT_TRUE(RecentMenu()->isEnabled());
  EXPECT_THAT(Listed(), ElementsAreArray({a, saved}));

  // A cancelled or failed command lists nothing.
  prompter.ScriptFiles({std::nullopt});
  window->Open();
  prompter.ScriptFiles({std::nullopt});
  window->Save();
  OpenFile((folder / "gone.bob").string());
  EXPECT_THAT(Listed(), ElementsAreArray({a, saved}));

  std::vector<std::string> newest;
  for (int i = 0; i < kRecentPresetCount + 2; ++i) {
    const std::string file = WritePreset("p" + std::to_string(i) + ".bob", 200 + i);
    OpenFile(file);
    newest.insert(newest.begin(), file);
  }
  newest.resize(kRecentPresetCount);
  EXPECT_THAT(Listed(), ElementsAreArray(newest));
}

TEST_F(RecentPresetsTest, AnItemOpensItsFileAsOpenPresetDoes) {
  const std::string older = WritePreset("older.bob", 400);
  OpenFile(older);
  OpenFile(WritePreset("newer.bob", 500));
  output.ClearCalls();

  Item(1)->trigger();

  EXPECT_EQ(window->ControlValue(kToneSetting), 400);
  EXPECT_EQ(NotesMade(), 1);
  EXPECT_EQ(window->UndoStack().undoText(), QStringLiteral("Open Preset"));
  EXPECT_THAT(Listed(), ElementsAreArray({older, (folder / "newer.bob").string()}));
  EXPECT_THAT(prompter.notices, IsEmpty());

  // A file gone since is told as Open Preset tells it.
  std::filesystem::remove(older);
  OpenFile(older);
  ASSERT_EQ(prompter.notices.size(), 1u);
  const Notice told = prompter.notices[0];
  prompter.notices.clear();
  Item(0)->trigger();
  ASSERT_EQ(prompter.notices.size(), 1u);
  EXPECT_EQ(prompter.notices[0].title, told.title);
  EXPECT_EQ(prompter.notices[0].text, told.text);
}

TEST_F(RecentPresetsTest, TheListIsKeptForTheNextRun) {
  const std::string file = WritePreset("kept.bob", 300);
  OpenFile(file);
  window.reset();
  window = std::make_unique<MainWindow>(
      session, [] {}, std::nullopt);
  EXPECT_TRUE(RecentMenu()->isEnabled());
  EXPECT_THAT(Listed(), ElementsAreArray({file}));
}

}  // namespace
}  // namespace vorix::testing
