// Play on change, the right-click menu's option: off at start, so that only
// Generate, a key or MIDI make a note; on, a slider let go, a key that moves
// one, a switch clicked, an undo or a redo each make the note once, as
// Generate makes it. The option is kept for the next run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <functional>

#include "slider_thumb.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

// Neither before nor after a test: the option as a first run has it.
struct OptionAtStart {
  OptionAtStart() { QSettings().remove(QStringLiteral("Desk")); }
  ~OptionAtStart() { QSettings().remove(QStringLiteral("Desk")); }
};

class PlayOnChangeTest : private OptionAtStart, public WindowTest {
 public:
  // For the changes below.
  using WindowTest::PressKey;
  using WindowTest::window;

  QAction& Option() {
    auto* action = window->findChild<QAction*>("mnuPlayOnChange");
    EXPECT_NE(action, nullptr);
    return *action;
  }

  QWidget& Control(SettingId id) {
    const Window on = kSettings[id].window;
    QWidget& holder = on == Window::Main ? static_cast<QWidget&>(*window)
                                         : window->Panel(on == Window::Osc2 ? 1 : 2);
    if (!holder.isVisible()) holder.show();
    auto* control = holder.findChild<QWidget*>(ControlObjectName(id));
    EXPECT_NE(control, nullptr) << id;
    return *control;
  }

  // The thumb taken, moved in three steps and let go; the notes made before
  // it was let go.
  int Drag(SettingId id) {
    auto& slider = *qobject_cast<QSlider*>(&Control(id));
    const QPoint start = SliderThumb(slider);
    const QPoint step = slider.orientation() == Qt::Horizontal ? QPoint(10, 0) : QPoint(0, 10);
    const QPoint way = slider.value() == slider.maximum() ? -step : step;
    const int before = slider.value();
    QTest::mousePress(&slider, Qt::LeftButton, {}, start);
    for (int move = 1; move <= 3; ++move) QTest::mouseMove(&slider, start + way * move);
    EXPECT_NE(slider.value(), before);
    const int duringDrag = NotesMade();
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, start + way * 3);
    return duringDrag;
  }
};

// What the user does, each a change that lands once.
const struct {
  const char* what;
  std::function<void(PlayOnChangeTest&)> change;
} kChanges[] = {
    {"a slider let go",
     [](PlayOnChangeTest& test) { EXPECT_EQ(test.Drag(MultiplySetting(0, 1)), 0); }},
    {"a slider of a panel let go",
     [](PlayOnChangeTest& test) { EXPECT_EQ(test.Drag(DivideSetting(1, 2)), 0); }},
    {"the tone moved by a key",
     [](PlayOnChangeTest& test) {
       QWidget& slider = test.Control(kToneSetting);
       slider.setFocus();
       PlayOnChangeTest::PressKey(*slider.window(), Qt::Key_Up);
     }},
    {"a row switch clicked",
     [](PlayOnChangeTest& test) {
       QTest::mouseClick(&test.Control(RowSwitchSetting(0, 1)), Qt::LeftButton);
     }},
    {"an oscillator switch clicked",
     [](PlayOnChangeTest& test) {
       QTest::mouseClick(&test.Control(OscSwitchSetting(2)), Qt::LeftButton);
     }},
    {"undo", [](PlayOnChangeTest& test) { test.window->Undo(); }},
    {"redo", [](PlayOnChangeTest& test) { test.window->Redo(); }},
};

TEST_F(PlayOnChangeTest, OffAtStartAChangeMakesNoNote) {
  ShowAndActivate();
  EXPECT_TRUE(Option().isCheckable());
  EXPECT_FALSE(Option().isChecked());
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.what);
    output.ClearCalls();
    c.change(*this);
    EXPECT_EQ(NotesMade(), 0);
  }
}

TEST_F(PlayOnChangeTest, OnEachChangeMakesTheNoteOnceAsGenerateDoes) {
  ShowAndActivate();
  Option().trigger();
  ASSERT_TRUE(Option().isChecked());
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.what);
    output.ClearCalls();
    c.change(*this);
    EXPECT_EQ(NotesMade(), 1);
    // Generate's road: the read-outs show the note's pitches first.
    EXPECT_EQ(ReadOuts()[0], std::to_string(window->ControlValue(kToneSetting)));
  }
  // A value set by a command lands nothing.
  output.ClearCalls();
  window->SetControlValue(kToneSetting, 500);
  EXPECT_EQ(NotesMade(), 0);

  Option().trigger();
  output.ClearCalls();
  window->Undo();
  EXPECT_EQ(NotesMade(), 0);
}

TEST_F(PlayOnChangeTest, TheOptionIsKeptForTheNextRun) {
  Option().trigger();
  window.reset();
  window = std::make_unique<MainWindow>(
      session, [] {}, std::nullopt);
  EXPECT_TRUE(Option().isChecked());
  EXPECT_TRUE(session.PlayOnChange());
  output.ClearCalls();
  QTest::mouseClick(&Control(RowSwitchSetting(0, 1)), Qt::LeftButton);
  EXPECT_EQ(NotesMade(), 1);
}

}  // namespace
}  // namespace vorix::testing
