// No control of any window crosses one of its window's frame lines or lies on
// another control, except where the windows' own tables of places put them
// so. These tests run with the window tests and again at every scale the
// scale tests run at.
#include <gtest/gtest.h>

#include <QRect>
#include <QWidget>
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "ui/frame_lines.h"
#include "ui/help_dialog.h"
#include "ui/main_window_layout.h"
#include "ui/osc_panel.h"
#include "window_walk.h"

namespace vorix::testing {
namespace {

// A control that the tables of places themselves put on a frame line, and
// why the window is drawn so.
struct AllowedCrossing {
  On on;
  std::string control;
  TwipsLine line;
};

// Two controls that the tables put partly one on the other.
struct AllowedOverlap {
  On on;
  std::string first, second;
};

constexpr TwipsLine kTopLine{120, 120, 6960, 120};
constexpr TwipsLine kLeftBandFoot{120, 480, 3000, 480};
constexpr TwipsLine kRightBandFoot{4920, 480, 6960, 480};
constexpr TwipsLine kRightEdge{6960, 120, 6960, 4440};

const char* const kLeftToolbar[] = {"CmdReset",  "CmdLoad", "CmdSave",
                                    "cmdSavWav", "Play",    "Command1"};

std::vector<AllowedCrossing> AllowedCrossings() {
  std::vector<AllowedCrossing> allowed;
  // The toolbar's buttons are 375 high from the top line at 120: they stand
  // on it and reach 15 twips past the foot of their band at 480. Exit, last,
  // reaches the right edge as well.
  for (const char* button : kLeftToolbar) {
    allowed.push_back({On::Main, button, kTopLine});
    allowed.push_back({On::Main, button, kLeftBandFoot});
  }
  for (const char* button : {"Cmdhelp", "CmdExit"}) {
    allowed.push_back({On::Main, button, kTopLine});
    allowed.push_back({On::Main, button, kRightBandFoot});
  }
  allowed.push_back({On::Main, "CmdExit", kRightEdge});
  // Captions that sit on the line closing their group, as a group box's
  // title does: each label's 255 reaches 15 twips past it.
  const AllowedCrossing captions[] = {
      {On::Main, "Lblkeys", kRightBandFoot},
      {On::Main, "Label8", {5640, 1200, 6960, 1200}},     // "note length"
      {On::Main, "Label6", {240, 2040, 4920, 2040}},      // "volume envelope"
      {On::Main, "Label7", {120, 1440, 3000, 1440}},      // "Tonalix"
      {On::Main, "Label4(2)", {4920, 4440, 6960, 4440}},  // "detune"
      {On::Main, "Label5(0)", {240, 4440, 2040, 4440}},   // "Fm harmonics Osc1"
      {On::Osc3, "Label3", {120, 2640, 4560, 2640}},      // the web address
  };
  allowed.insert(allowed.end(), std::begin(captions), std::end(captions));
  return allowed;
}

std::vector<AllowedOverlap> AllowedOverlaps() {
  std::vector<AllowedOverlap> allowed = {
      // The envelope sliders' numbers stand inside the sliders' left end, and
      // "decay" and "attack" 15 twips into the first slider and number.
      {On::Main, "Label2(0)", "Sliderattack(0)"},
      {On::Main, "Label2(1)", "Sliderattack(1)"},
      {On::Main, "Label2(2)", "Sliderattack(2)"},
      {On::Main, "Label4(1)", "Sliderattack(0)"},
      {On::Main, "Label4(1)", "Label2(0)"},
      {On::Main, "Label4(0)", "Sliderattack(0)"},
      // The detune scale's "-", "0" and "+" reach 15 twips into both sliders.
      {On::Main, "Label2(4)", "VScroll2"},
      {On::Main, "Label2(4)", "VScroll3"},
      {On::Main, "Label2(5)", "VScroll2"},
      {On::Main, "Label2(5)", "VScroll3"},
      {On::Main, "Label2(3)", "VScroll2"},
      {On::Main, "Label2(3)", "VScroll3"},
      // "detune" reaches 15 twips up into the switches of oscillators 2 and 3.
      {On::Main, "Label4(2)", "Check1(1)"},
      {On::Main, "Label4(2)", "Check1(2)"},
      // The panel buttons are 615 wide at 600 apart.
      {On::Main, "CmdOsc2(0)", "CmdOsc3(1)"},
      {On::Main, "Cmdhelp", "CmdExit"},
  };
  // The toolbar's buttons are 375 wide at 360 apart.
  for (std::size_t i = 0; i + 1 < std::size(kLeftToolbar); ++i) {
    allowed.push_back({On::Main, kLeftToolbar[i], kLeftToolbar[i + 1]});
  }
  // The Multiply and Divide headings reach 15 twips into the first row.
  for (On on : {On::Main, On::Osc2, On::Osc3}) {
    allowed.push_back({on, "Label2(7)", "sliderFm(0)"});
    allowed.push_back({on, "Label2(8)", "sliderharmon(0)"});
  }
  return allowed;
}

bool SameLine(const TwipsLine& a, const TwipsLine& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

std::string Describe(const TwipsLine& line) {
  return "(" + std::to_string(line.x1) + ", " + std::to_string(line.y1) + ") to (" +
         std::to_string(line.x2) + ", " + std::to_string(line.y2) + ")";
}

std::string Describe(const QRect& rect) {
  return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " +
         std::to_string(rect.width()) + "x" + std::to_string(rect.height());
}

// The pixels a frame line is drawn on, as a rectangle one pixel wide.
QRect DrawnOn(const TwipsLine& line, const Twips& twips) {
  const QPoint from = twips.Point(line.x1, line.y1);
  const QPoint to = twips.Point(line.x2, line.y2);
  return QRect(from, to).normalized();
}

class ControlsApartTest : public WindowWalkTest {
 protected:
  ControlsApartTest() {
    // The progress bar at its full width, as a note leaves it.
    Click("Play");
  }

  // The controls of a window: its widgets that are not windows themselves.
  static std::vector<QWidget*> ControlsOf(QWidget& shown) {
    std::vector<QWidget*> controls;
    for (QWidget* child : shown.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!child->isWindow() && !child->objectName().isEmpty()) controls.push_back(child);
    }
    return controls;
  }

  std::span<const TwipsLine> LinesOf(On on) {
    switch (on) {
      case On::Osc2:
      case On::Osc3:
        return static_cast<OscillatorPanel&>(WindowOf(on)).FrameLines();
      case On::Help:
        return HelpDialog::FrameLines();
      case On::Main:
        break;
    }
    return MainWindowLines();
  }

  const Twips twips = Twips::ForPrimaryScreen();
};

constexpr On kWindows[] = {On::Main, On::Osc2, On::Osc3, On::Help};

TEST_F(ControlsApartTest, NoControlCrossesAFrameLineUnlessItsPlaceSaysSo) {
  const std::vector<AllowedCrossing> allowed = AllowedCrossings();
  for (On on : kWindows) {
    const std::vector<QWidget*> controls = ControlsOf(WindowOf(on));
    ASSERT_FALSE(controls.empty()) << WindowName(on);
    for (const TwipsLine& line : LinesOf(on)) {
      const QRect drawn = DrawnOn(line, twips);
      for (const QWidget* control : controls) {
        if (!control->geometry().intersects(drawn)) continue;
        const std::string name = control->objectName().toStdString();
        const bool expected = std::ranges::any_of(allowed, [&](const AllowedCrossing& entry) {
          return entry.on == on && entry.control == name && SameLine(entry.line, line);
        });
        EXPECT_TRUE(expected) << WindowName(on) << "." << name << " at "
                              << Describe(control->geometry()) << " crosses the frame line "
                              << Describe(line);
      }
    }
  }
}

TEST_F(ControlsApartTest, NoControlLiesOnAnotherUnlessTheirPlacesSaySo) {
  const std::vector<AllowedOverlap> allowed = AllowedOverlaps();
  for (On on : kWindows) {
    const std::vector<QWidget*> controls = ControlsOf(WindowOf(on));
    for (std::size_t i = 0; i < controls.size(); ++i) {
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const QRect common = controls[i]->geometry().intersected(controls[j]->geometry());
        if (common.isEmpty()) continue;
        const std::string first = controls[i]->objectName().toStdString();
        const std::string second = controls[j]->objectName().toStdString();
        const bool expected = std::ranges::any_of(allowed, [&](const AllowedOverlap& entry) {
          return entry.on == on && ((entry.first == first && entry.second == second) ||
                                    (entry.first == second && entry.second == first));
        });
        EXPECT_TRUE(expected) << WindowName(on) << "." << first << " at "
                              << Describe(controls[i]->geometry()) << " and " << second << " at "
                              << Describe(controls[j]->geometry()) << " share " << Describe(common);
      }
    }
  }
}

// Each allowance still describes the windows: one that no longer holds would
// let a control move onto that line or control unseen.
TEST_F(ControlsApartTest, EveryAllowanceIsOneTheWindowsStillHave) {
  for (const AllowedCrossing& entry : AllowedCrossings()) {
    const QWidget* control = Find(WindowOf(entry.on), entry.control.c_str());
    ASSERT_NE(control, nullptr) << WindowName(entry.on) << "." << entry.control;
    const auto lines = LinesOf(entry.on);
    EXPECT_TRUE(std::ranges::any_of(
        lines, [&](const TwipsLine& line) { return SameLine(line, entry.line); }))
        << WindowName(entry.on) << " has no line " << Describe(entry.line);
    EXPECT_TRUE(control->geometry().intersects(DrawnOn(entry.line, twips)))
        << WindowName(entry.on) << "." << entry.control << " no longer crosses "
        << Describe(entry.line);
  }
  for (const AllowedOverlap& entry : AllowedOverlaps()) {
    const QWidget* first = Find(WindowOf(entry.on), entry.first.c_str());
    const QWidget* second = Find(WindowOf(entry.on), entry.second.c_str());
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_TRUE(first->geometry().intersects(second->geometry()))
        << WindowName(entry.on) << "." << entry.first << " and " << entry.second
        << " no longer overlap";
  }
}

}  // namespace
}  // namespace vorix::testing
