#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "window_rig.h"

namespace vorix::testing {
namespace {

// The bar's width each time it is painted.
class PaintedWidths : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) widths.push_back(static_cast<QWidget*>(watched)->width());
    return false;
  }
  std::vector<int> widths;
};

class ProgressBarTest : public WindowTest {
 protected:
  void SetUp() override {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();  // whatever was waiting to be drawn is drawn
    bar = Find("picProg");
    ASSERT_NE(bar, nullptr);
    bar->installEventFilter(&painted);
  }
  void TearDown() override { bar->removeEventFilter(&painted); }

  QWidget* bar = nullptr;
  PaintedWidths painted;
};

// Each report draws the bar before it returns: no event loop runs while a
// note renders.
TEST_F(ProgressBarTest, EachReportDrawsTheBarAtOnce) {
  for (std::int32_t sample = 0; sample <= 44100; sample += 2205) {
    const std::size_t paintsBefore = painted.widths.size();
    const int widthBefore = bar->width();
    window->ShowProgress(sample, 44100);
    if (bar->width() == widthBefore) continue;
    ASSERT_EQ(painted.widths.size(), paintsBefore + 1) << sample;
    EXPECT_EQ(painted.widths.back(), bar->width()) << sample;
  }
}

// A long note renders inside the click's event; the bar is drawn within it,
// growing, up to its final width.
TEST_F(ProgressBarTest, ALongNoteDrawsTheBarUpToItsFinalWidthWithinTheClick) {
  Find<QSlider>("SliderLength")->setValue(44100);
  QApplication::processEvents();
  painted.widths.clear();
  Click("Play");

  // (44100 / 100) * 2 twips.
  EXPECT_EQ(window->ProgressWidthTwips(), 882.0f);
  const std::vector<int>& widths = painted.widths;
  ASSERT_FALSE(widths.empty()) << "the bar was not drawn while the note rendered";
  EXPECT_EQ(widths.back(), bar->width());
  EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
}

}  // namespace
}  // namespace vorix::testing
