// Files dropped on the windows: a preset opens as Open Preset opens it, on
// whichever window it lands; anything else is refused with Open Preset's
// message. The drops come as the platform delivers them, to the window's
// native handle over one of its controls.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSlider>
#include <QUrl>
#include <functional>
#include <string>

#include "file_helpers.h"
#include "preset_lines.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

using ::testing::IsEmpty;

// Sends drag and drop events to a window's native handle and checks the outcome on the main
// window. DropFile turns a path into a local file URL and passes it to DropOn, whose result says
// only whether the window took the data, not whether the file was a preset. What the file leads to
// is read afterwards from the settings, the notes made and the prompter's notices. The tests wait
// for that outcome, so it may come after the drop event has returned. Presets are written to the
// rig's folder first.
class PresetDropsTest : public WindowTest {
 protected:
  std::string WritePresetFile(const std::string& name, const std::string& text) const {
    WriteBytes(folder / name, text);
    return (folder / name).string();
  }

  // Drags the data over the middle of one of the window's controls and lets
  // go; whether the window took the drag.
  static bool DropOn(QWidget& window, QMimeData& data) {
    const QWidget* control = window.findChild<QWidget*>();
    const QPoint point = control ? control->geometry().center() : window.rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The native handle exists only once the window has been created on the platform, so a window
    // has to be shown before it is passed here.
    QApplication::sendEvent(window.windowHandle(), &enter);
    // A refused drag ends with a leave event and no drop, as a platform ends it, so a window is
    // not handed a drop it has turned down.
    if (!enter.isAccepted()) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(window.windowHandle(), &leave);
      return false;
    }
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.windowHandle(), &drop);
    return drop.isAccepted();
  }
  static bool DropFile(QWidget& window, const std::string& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    return DropOn(window, data);
  }

  void ExpectOneWarning(const Notice& expected) {
    // The warning may come after the drop event has returned, so it is waited for. The size is
    // then asserted before the first notice is read.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !prompter.notices.empty(); }));
    ASSERT_EQ(prompter.notices.size(), 1u);
    EXPECT_EQ(prompter.notices[0].kind, expected.kind);
    EXPECT_EQ(prompter.notices[0].title, expected.title);
    EXPECT_EQ(prompter.notices[0].text, expected.text);
  }
};

TEST_F(PresetDropsTest, APresetDroppedOnAnyWindowOpensAsOpenPresetOpensIt) {
  const struct {
    const char* window;
    std::function<QWidget&(MainWindow&)> of;
  } windows[] = {
      {"main window", [](MainWindow& main) -> QWidget& { return main; }},
      {"panel of oscillator 2", [](MainWindow& main) -> QWidget& { return main.Panel(1); }},
      {"panel of oscillator 3", [](MainWindow& main) -> QWidget& { return main.Panel(2); }},
      {"help", [](MainWindow& main) -> QWidget& { return main.Help(); }},
  };
  ShowAndActivate();
  // Each round has a tone of its own, 300, 310, 320 and 330, so the wait below can only be met by
  // the file dropped in that round.
  int tone = 300;
  for (const auto& w : windows) {
    SCOPED_TRACE(w.window);
    QWidget& target = w.of(*window);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    const int toneBefore = window->ControlValue(kToneSetting);
    const std::string file = WritePresetFile(std::to_string(tone) + ".bob",
                                             PresetLine({{43, std::to_string(tone)}, {10, "1"}}));
    // Cleared in each round, so that the one note expected below is this drop's.
    output.ClearCalls();

    ASSERT_TRUE(DropFile(target, file));

    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ControlValue(kToneSetting) == tone; }));
    EXPECT_EQ(window->ControlValue(DivideSetting(0, 4)), 1);
    EXPECT_EQ(NotesMade(), 1);
    EXPECT_THAT(prompter.notices, IsEmpty());
    // One undo step, under Open Preset's name, as the command makes.
    EXPECT_EQ(window->UndoStack().undoText(), QStringLiteral("Open Preset"));
    window->Undo();
    EXPECT_EQ(window->ControlValue(kToneSetting), toneBefore);
    // Redo leaves the dropped preset in place, so the next round's toneBefore is this round's
    // tone: 300 when the second window is tried.
    window->Redo();
    // Open Preset's dialog starts at the file dropped last.
    prompter.ScriptFiles({std::nullopt});
    window->Open();
    ASSERT_FALSE(prompter.fileChoices.empty());
    EXPECT_EQ(prompter.fileChoices.back().fileName, file);
    EXPECT_EQ(prompter.fileChoices.back().title, "Open Preset");
    tone += 10;
  }
}

TEST_F(PresetDropsTest, AFileThatIsNoPresetIsRefusedWithOpenPresetsMessage) {
  ShowAndActivate();
  // Both files hold the same bytes, so the refusal is tested with and without the preset ending.
  for (const char* name : {"picture.png", "short.bob"}) {
    SCOPED_TRACE(name);
    // The length 16 is given because the bytes contain zeros; without it the string would end at
    // the first of them.
    const std::string file =
        WritePresetFile(name, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    prompter.notices.clear();
    prompter.ScriptFiles({file});
    // The command is run on the same file first, and its notice is the one the drop has to match.
    window->Open();
    ASSERT_EQ(prompter.notices.size(), 1u);
    const Notice opened = prompter.notices[0];
    prompter.notices.clear();
    const Patch before = window->CurrentPatch();
    output.ClearCalls();

    // The drop itself is taken, since it is a local file; the refusal comes when the content is
    // read.
    ASSERT_TRUE(DropFile(*window, file));

    ExpectOneWarning(opened);
    EXPECT_EQ(window->CurrentPatch(), before);
    EXPECT_THAT(output.Described(), IsEmpty());
  }
}

TEST_F(PresetDropsTest, OnlyLocalFilesAreTaken) {
  ShowAndActivate();
  QMimeData text;
  text.setText(QStringLiteral("1,1,1"));
  EXPECT_FALSE(DropOn(*window, text));
  QMimeData remote;
  remote.setUrls({QUrl(QStringLiteral("https://example.com/a.bob"))});
  EXPECT_FALSE(DropOn(*window, remote));
  // Handles whatever the refused drags may have queued, so that the checks below don't pass merely
  // by looking too early.
  QApplication::processEvents();
  EXPECT_THAT(prompter.notices, IsEmpty());
  EXPECT_EQ(NotesMade(), 0);
}

}  // namespace
}  // namespace vorix::testing
