// Every slider shows its setting and value, in the setting's units, beside
// itself while the user moves it: by a mouse drag on the offscreen window, or
// by the keyboard; never for a value a command sets, never over the slider,
// and never taking the focus.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QWheelEvent>
#include <string>

#include "slider_thumb.h"
#include "synth/setting_text.h"
#include "ui/slider_value_tips.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

// Drives sliders with mouse, key and wheel events and reads the value tip back from the
// application's top-level windows. A setting is picked from kSettings by group and oscillator, and
// its slider is then found by object name in the main window or panel that holds it. The tip is a
// window of its own, so its place is compared with the slider's in global coordinates. A drag
// holds the tip until the release, while a key leaves it to go by itself.
QRect GlobalRect(const QWidget& widget) {
  return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

// The lowest matching id wins, and a negative osc matches any oscillator. With Divide and 2, for
// example, settings of that group for other oscillators are passed over. When nothing matches, the
// test is marked failed and goes on with setting 0.
SettingId FirstOf(SettingGroup group, int osc) {
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (kSettings[id].group == group && (osc < 0 || kSettings[id].osc == osc)) return id;
  }
  ADD_FAILURE() << "no such setting";
  return 0;
}

class SliderValueTipsTest : public WindowTest {
 protected:
  // Settings on the main window are held there; those of Osc2 are on panel 1 and those of any
  // other window on panel 2.
  QWidget& Holder(SettingId id) {
    const Window on = kSettings[id].window;
    if (on == Window::Main) return *window;
    return window->Panel(on == Window::Osc2 ? 1 : 2);
  }
  TrackBar& SliderOf(SettingId id) {
    auto* slider = Holder(id).findChild<TrackBar*>(ControlObjectName(id));
    EXPECT_NE(slider, nullptr) << id;
    return *slider;
  }
  // Looks at visible windows only, so a tip that exists but is hidden counts as none. Fetch it
  // again after each event instead of keeping the pointer, as the answer holds for that moment
  // only.
  const QLabel* Tip() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == QStringLiteral("sliderValueTip") && top->isVisible()) {
        return qobject_cast<QLabel*>(top);
      }
    }
    return nullptr;
  }
  // For a slider on a panel the main window is shown and activated first, and the panel last, so
  // that the panel ends up as the active window.
  void ShowHolder(SettingId id) {
    QWidget& holder = Holder(id);
    if (&holder != window.get()) ShowAndActivate();
    holder.show();
    Activate(holder);
  }
};

// The pattern of the value's text for each kind of slider.
const struct {
  const char* what;
  SettingGroup group;
  // -1 takes the group's first setting, whatever its oscillator.
  int osc;
  // Must match all that follows the name and colon: the note length's accepts both "22050 samples
  // (500 ms)" and "100 samples (2.3 ms)".
  const char* value;
} kSliders[] = {
    {"tone", SettingGroup::Tone, -1, R"(\d+ Hz)"},
    {"detune", SettingGroup::Detune, -1, R"(-?\d+ Hz)"},
    {"note length", SettingGroup::NoteLength, -1, R"(\d+ samples \(\d+(\.\d)? ms\))"},
    {"multiply", SettingGroup::Multiply, 0, R"(\d+)"},
    {"divide on a panel", SettingGroup::Divide, 2, R"(\d+)"},
    {"envelope", SettingGroup::Envelope, 1, R"(\d+)"},
};

TEST_F(SliderValueTipsTest, ADragShowsTheValueInItsUnitsBesideTheSliderAndReleaseTakesItAway) {
  for (const auto& s : kSliders) {
    SCOPED_TRACE(s.what);
    const SettingId id = FirstOf(s.group, s.osc);
    ShowHolder(id);
    TrackBar& slider = SliderOf(id);
    // Taken before the press, so that a change of focus or active window caused by the tip shows
    // up below.
    QWidget* focused = QApplication::focusWidget();
    const QWidget* active = QApplication::activeWindow();
    const QPoint start = SliderThumb(slider);
    const QPoint step = slider.orientation() == Qt::Horizontal ? QPoint(12, 0) : QPoint(0, 12);
    // Away from the end the thumb starts at.
    const QPoint way = slider.value() == slider.maximum() ? -step : step;
    const QString name = QString::fromStdString(SettingText(PortTextOf(id).name, id));

    QTest::mousePress(&slider, Qt::LeftButton, {}, start);
    // The press alone brings the tip, before the thumb has moved.
    ASSERT_NE(Tip(), nullptr);
    for (int move = 1; move <= 3; ++move) {
      QTest::mouseMove(&slider, start + way * move);
      const QLabel* tip = Tip();
      ASSERT_NE(tip, nullptr) << move;
      // The name is escaped because it is plain text within a pattern, and the anchors refuse
      // anything before or after the expected text.
      const QRegularExpression expected(QRegularExpression::anchoredPattern(
          QRegularExpression::escape(name + QStringLiteral(": ")) + QString::fromLatin1(s.value)));
      EXPECT_TRUE(expected.match(tip->text()).hasMatch()) << tip->text().toStdString();
      // The pattern checks only the form; this ties the number to the value the slider has after
      // this very move.
      EXPECT_TRUE(
          tip->text().startsWith(name + QStringLiteral(": ") + QString::number(slider.value())))
          << tip->text().toStdString();
      EXPECT_FALSE(tip->geometry().intersects(GlobalRect(slider)));
    }
    // The click may give the slider the focus, as a click on it always did;
    // the read-out never takes it.
    EXPECT_TRUE(QApplication::focusWidget() == &slider || QApplication::focusWidget() == focused);
    EXPECT_EQ(QApplication::activeWindow(), active);
    // Released where the third move ended, 36 pixels from the start, so the release adds no
    // movement of its own.
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, start + way * 3);
    EXPECT_EQ(Tip(), nullptr);
  }
}

TEST_F(SliderValueTipsTest, EachUnitReadsAsTheUserCountsIt) {
  // 22050 samples in 500 ms means 44100 a second; 100 samples then last 2.27 ms, shown with one
  // decimal as 2.3.
  EXPECT_EQ(SettingValueText(kLengthSetting, 22050), QStringLiteral("22050 samples (500 ms)"));
  EXPECT_EQ(SettingValueText(kLengthSetting, 100), QStringLiteral("100 samples (2.3 ms)"));
  EXPECT_EQ(SettingValueText(kToneSetting, 440), QStringLiteral("440 Hz"));
  EXPECT_EQ(SettingValueText(kDetune2Setting, -12), QStringLiteral("-12 Hz"));
  EXPECT_EQ(SettingValueText(MultiplySetting(0, 0), 16), QStringLiteral("16"));
}

TEST_F(SliderValueTipsTest, AKeyOrTheWheelShowsTheNewValueForAMomentWithoutTakingTheFocus) {
  ShowAndActivate();
  TrackBar& slider = SliderOf(kToneSetting);
  slider.setFocus();
  ASSERT_TRUE(slider.hasFocus());
  const int before = slider.value();
  PressKey(Qt::Key_Up);
  ASSERT_NE(slider.value(), before);
  const QLabel* tip = Tip();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->text().endsWith(QStringLiteral(": %1 Hz").arg(slider.value())))
      << tip->text().toStdString();
  EXPECT_TRUE(slider.hasFocus());
  EXPECT_FALSE(tip->geometry().intersects(GlobalRect(slider)));
  // No release ends a key press, so the tip has to go by itself. Waiting for that also makes sure
  // that the tip found after the wheel is not the one left by the key.
  EXPECT_TRUE(QTest::qWaitFor([this] { return Tip() == nullptr; }, 10000));

  // The wheel, likewise.
  const int keyed = slider.value();
  const QPointF middle = QRectF(slider.rect()).center();
  // An angle delta of -120 is one notch of a common wheel, turned towards the user.
  QWheelEvent wheel(middle, slider.mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&slider, &wheel);
  ASSERT_NE(slider.value(), keyed);
  tip = Tip();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->text().endsWith(QStringLiteral(": %1 Hz").arg(slider.value())))
      << tip->text().toStdString();
}

TEST_F(SliderValueTipsTest, AValueSetByACommandShowsNothing) {
  ShowAndActivate();
  window->SetControlValue(kToneSetting, 500);
  window->SetControlValue(MultiplySetting(1, 0), 5);
  // Undo changes values without the user touching a slider, so it is held to the same rule as the
  // two commands before it.
  window->Undo();
  EXPECT_EQ(Tip(), nullptr);
}

}  // namespace
}  // namespace vorix::testing
