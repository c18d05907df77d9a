/*
 * Compares the built windows, control by control, with tables of expected places, texts, colours,
 * fonts and ranges. A table row names a window and a control; the test finds that control through
 * FindOn, stops if it is missing, and then checks its properties one after another, so a single
 * run can report several mismatches. Places are written in twips and turned into pixels by the
 * fixture before they are compared. The slider, check box and label tables come from functions
 * that work out the repeating rows. One test needs no table: it measures the texts against the
 * room they are drawn in.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/help_dialog.h"
#include "ui/osc_panel.h"
#include "ui/twips.h"
#include "window_walk.h"

namespace vorix::testing {
namespace {

// The colours only the layout's controls are drawn in.
const QColor kGreen{0, 192, 0};
const QColor kDarkGreen{0, 128, 0};

// A place and size in twips.
struct Place {
  // The tables fill this by position, so the order matters: swapping two members would still
  // compile and would move the expected control.
  int left, top, width, height;
};

// Control names repeat between windows: Label2(7) stands on the main window and on both panels.
// The window's name in front tells them apart in a failure message.
std::string Name(On on, const std::string& control) {
  return std::string(WindowName(on)) + "." + control;
}

// A rectangle at 16,8 that is 25 wide and 30 high comes out as "16,8 25x30".
std::string Describe(const QRect& rect) {
  return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " +
         std::to_string(rect.width()) + "x" + std::to_string(rect.height());
}

// The families depend on the machine's fonts, so the font and text checks add them to their
// messages. A text that is too wide can then be traced to the face that was measured.
std::string FontFamilies() {
  return "Tahoma stand-in \"" + TahomaFamily().toStdString() + "\", MS Sans Serif stand-in \"" +
         SansSerifFamily().toStdString() + "\"";
}

// The system's text colour, which labels use unless told otherwise.
QColor SystemText() {
  // Read at each call and not stored, so the expected colour is the one the application has while
  // the test runs.
  return QApplication::palette().color(QPalette::WindowText);
}

class LayoutTest : public WindowWalkTest {
 protected:
  const Twips twips = Twips::ForPrimaryScreen();

  QRect Rect(const Place& place) const {
    // A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel: the place {240, 120,
    // 375, 375} is then at 16,8 and 25x25 in size.
    return twips.Rect(place.left, place.top, place.width, place.height);
  }

  template <typename T = QWidget>
  T* FindOn(On on, const std::string& name) {
    // The callers check the result with ASSERT_NE before they use it, so a misspelt name in a
    // table ends in a message and not in a crash.
    return Find<T>(WindowOf(on), name.c_str());
  }

  // The colour at a point given in twips, as the window draws itself.
  QColor PixelAt(QWidget& widget, int left, int top) {
    // grab() renders the widget together with its children, so a control lying over the point
    // would be read instead of the background. Callers have to choose a point clear of controls.
    const QImage image = widget.grab().toImage();
    // The image is measured in device pixels, the converted point in logical ones. At a ratio of 2
    // the logical point 180,120 is found at 360,240; without the factor another spot would be
    // read.
    const QPoint point = twips.Point(left, top) * image.devicePixelRatio();
    return image.pixelColor(point);
  }
};

// ---------------------------------------------------------------------------
// The windows.

TEST_F(LayoutTest, TheMainWindowHasItsCaptionSizeAndOrangeBackground) {
  EXPECT_EQ(window->objectName(), "Frmvorix");
  // The comparison is exact, including the two spaces in the middle of the caption.
  EXPECT_EQ(window->windowTitle(), "Drubek  Vorix1.1");
  EXPECT_EQ(window->size(), twips.Size(7215, 4575));
  // The palette entry shows which colour was set, the pixel below shows that it is painted. Either
  // could be right without the other.
  EXPECT_EQ(window->palette().color(QPalette::Window), kOrange);
  // A spot that no control or frame line covers.
  EXPECT_EQ(PixelAt(*window, 2700, 1800), kOrange);
}

struct PanelCase {
  On on;
  // The index for window->Panel() counts from 0, so the second oscillator has 1 and the third 2.
  int osc;
  const char* objectName;
  const char* caption;
  int clientWidth;
};

TEST_F(LayoutTest, ThePanelsHaveTheirCaptionsSizesAndTitleBoxes) {
  const PanelCase cases[] = {
      {On::Osc2, 1, "FrmOsc2", "Oscillator2", 4935},
      {On::Osc3, 2, "FrmOsc3", "Oscilator3", 4695},
  };
  for (const PanelCase& test : cases) {
    OscillatorPanel& panel = window->Panel(test.osc);
    EXPECT_EQ(panel.objectName(), test.objectName);
    EXPECT_EQ(panel.windowTitle(), test.caption) << test.objectName;
    // Both panels share the height 2775, so the table holds the width alone.
    EXPECT_EQ(panel.size(), twips.Size(test.clientWidth, 2775)) << test.objectName;
    EXPECT_EQ(panel.palette().color(QPalette::Window), kOrange) << test.objectName;
    const Qt::WindowFlags flags = panel.windowFlags();
    // windowFlags() is a set of bits, so each hint is tested by masking. A panel can be closed,
    // but neither minimised nor maximised.
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint) << test.objectName;
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint) << test.objectName;
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << test.objectName;
  }
}

TEST_F(LayoutTest, TheHelpWindowHasItsCaptionFixedSizeAndDarkGreyBackground) {
  HelpDialog& dialog = window->Help();
  EXPECT_EQ(dialog.objectName(), "Dialog");
  EXPECT_EQ(dialog.windowTitle(), "Vorix Help");
  const QSize client = twips.Size(5295, 6345);
  EXPECT_EQ(dialog.size(), client);
  // Equal minimum and maximum sizes are what fixes the window. Checking size() alone would miss a
  // window that merely starts at this size and can be dragged larger.
  EXPECT_EQ(dialog.minimumSize(), client);
  EXPECT_EQ(dialog.maximumSize(), client);
  EXPECT_EQ(dialog.palette().color(QPalette::Window), kDarkGrey);
  // The point lies right of the heading, whose label ends at 120 + 2895 = 3015, and above the
  // first paragraph, which begins at 600.
  EXPECT_EQ(PixelAt(dialog, 4000, 240), kDarkGrey);
  const Qt::WindowFlags flags = dialog.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

// ---------------------------------------------------------------------------
// Buttons.

struct ButtonCase {
  On on;
  const char* name;
  Place place;
  // Null marks a button with a written caption and ends its checks early; a toolbar row gives its
  // tooltip here and an empty caption.
  const char* tooltip;  // the toolbar buttons, which show a picture
  const char* caption;  // the others
  QColor colour;
};

constexpr int kToolbarTop = 120;
// Used for width and height alike. Toolbar neighbours start 360 twips apart, for example at 240
// and 600, but are 375 wide, so the two share 15 twips, one pixel at 96 dpi.
constexpr int kToolbarSize = 375;

const ButtonCase kButtons[] = {
    {On::Main, "CmdReset", {240, kToolbarTop, kToolbarSize, kToolbarSize}, "New", "", kDarkGrey},
    {On::Main,
     "CmdLoad",
     {600, kToolbarTop, kToolbarSize, kToolbarSize},
     "Open Preset",
     "",
     kDarkGrey},
    {On::Main,
     "CmdSave",
     {960, kToolbarTop, kToolbarSize, kToolbarSize},
     "Save Preset",
     "",
     kDarkGrey},
    {On::Main,
     "cmdSavWav",
     {1320, kToolbarTop, kToolbarSize, kToolbarSize},
     "Save .Wav",
     "",
     kDarkGrey},
    {On::Main, "Play", {1680, kToolbarTop, kToolbarSize, kToolbarSize}, "Generate", "", kDarkGrey},
    {On::Main, "Command1", {2040, kToolbarTop, kToolbarSize, kToolbarSize}, "Play", "", kDarkGrey},
    {On::Main, "Cmdhelp", {6240, kToolbarTop, kToolbarSize, kToolbarSize}, "Help", "", kOlive},
    {On::Main, "CmdExit", {6600, kToolbarTop, kToolbarSize, kToolbarSize}, "Exit", "", kDarkRed},
    {On::Main, "CmdOsc2(0)", {2400, 5040, 615, 255}, nullptr, "Osc2 Fm", kTeal},
    {On::Main, "CmdOsc3(1)", {3000, 5040, 615, 255}, nullptr, "Osc3 Fm", kTeal},
    {On::Help, "OKButton", {4200, 5880, 855, 255}, nullptr, "OK", kOrange},
};

TEST_F(LayoutTest, ButtonsStandAtTheirPlacesInTheirColours) {
  for (const ButtonCase& test : kButtons) {
    const std::string name = Name(test.on, test.name);
    auto* button = FindOn<QPushButton>(test.on, test.name);
    // A failed ASSERT leaves the test function at once, because the lines below dereference the
    // pointer. Later rows then go unchecked, whereas a failed EXPECT lets the loop go on.
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->geometry(), Rect(test.place)) << name;
    // For the toolbar rows this demands an empty text, so the picture stands alone.
    EXPECT_EQ(button->text(), test.caption) << name;
    EXPECT_EQ(button->palette().color(QPalette::Button), test.colour) << name;
    EXPECT_EQ(button->cursor().shape(), Qt::CrossCursor) << name;
    if (test.tooltip == nullptr) continue;
    EXPECT_EQ(button->toolTip(), test.tooltip) << name;
    EXPECT_FALSE(button->icon().isNull()) << name;
    EXPECT_EQ(button->iconSize(), QSize(20, 20)) << name;
    // The picture is drawn for 20 x 20 pixels, not scaled from another size.
    const QList<QSize> sizes = button->icon().availableSizes();
    // front() needs an entry, so the count is asserted first. An icon that carried a second size
    // would fail here too.
    ASSERT_EQ(sizes.size(), 1) << name;
    // On a screen with a ratio of 2 the one picture must have 40 x 40 pixels, while iconSize()
    // stays at 20 x 20.
    EXPECT_EQ(sizes.front(), QSize(20, 20) * window->devicePixelRatio()) << name;
  }
}

// ---------------------------------------------------------------------------
// Sliders.

struct SliderCase {
  On on;
  std::string name;
  Place place;
  Qt::Orientation orientation;
  // A spacing of 0 asks for marks at the two ends alone, as SliderLength has them at 100 and
  // 44100.
  int minimum, maximum, tickSpacing;
  // In rising order and with both ends, since the list is compared as a whole with what
  // TickValues() returns.
  QList<int> ticks;
};

// From 1 in steps of 2 the marks reach 15; the next would be 17, so the maximum 16 is added as the
// last one.
const QList<int> kRowTicks{1, 3, 5, 7, 9, 11, 13, 15, 16};

std::vector<SliderCase> SliderCases() {
  std::vector<SliderCase> cases;
  // This sets capacity only; the loops decide the number of cases, 3 + 4 + 3 * 5 * 2 = 37. A
  // different kRowsPerOscillator would leave the list as it is and at most cost a reallocation.
  cases.reserve(3 + 4 + 3 * 2 * kRowsPerOscillator);
  const int envelopeTops[] = {720, 1080, 1440};
  for (int osc = 0; osc < 3; ++osc) {
    cases.push_back({On::Main,
                     "Sliderattack(" + std::to_string(osc) + ")",
                     {3360, envelopeTops[osc], 1455, 255},
                     Qt::Horizontal,
                     0,
                     1500,
                     750,
                     {0, 750, 1500}});
  }
  cases.push_back({On::Main,
                   "SliderLength",
                   {5040, 600, 1815, 255},
                   Qt::Horizontal,
                   100,
                   44100,
                   0,
                   {100, 44100}});
  // From 1 in steps of 340 the marks are 1, 341 and 681; 1021 would pass the maximum, so 1000
  // closes the list.
  cases.push_back({On::Main,
                   "VScroll1",
                   {5160, 1440, 255, 2175},
                   Qt::Vertical,
                   1,
                   1000,
                   340,
                   {1, 341, 681, 1000}});
  // The spacing is half of the whole range of 340, which puts the middle mark exactly at 0.
  cases.push_back({On::Main,
                   "VScroll2",
                   {5760, 1680, 375, 2175},
                   Qt::Vertical,
                   -170,
                   170,
                   170,
                   {-170, 0, 170}});
  cases.push_back({On::Main,
                   "VScroll3",
                   {6480, 1680, 375, 2175},
                   Qt::Vertical,
                   -170,
                   170,
                   170,
                   {-170, 0, 170}});

  struct RowColumns {
    On on;
    // multiplyLeft places the sliderFm column and divideLeft the sliderharmon column; firstTop and
    // width hold for both.
    int multiplyLeft, divideLeft, firstTop, width;
  };
  const RowColumns rowColumns[] = {
      {On::Main, 360, 2880, 2400, 1935},
      {On::Osc2, 240, 2760, 480, 1935},
      {On::Osc3, 240, 2640, 480, 1815},
  };
  for (const RowColumns& rows : rowColumns) {
    for (int r = 0; r < 5; ++r) {
      // The index starts again at 0 on each window, so a name such as sliderFm(0) exists three
      // times and rows.on is needed to tell them apart.
      const std::string index = "(" + std::to_string(r) + ")";
      // Rows are 360 twips apart and 255 high, which leaves 105 between them. On the main window
      // the fifth row starts at 2400 + 360 * 4 = 3840.
      const int top = rows.firstTop + 360 * r;
      cases.push_back({rows.on,
                       "sliderFm" + index,
                       {rows.multiplyLeft, top, rows.width, 255},
                       Qt::Horizontal,
                       1,
                       16,
                       2,
                       kRowTicks});
      cases.push_back({rows.on,
                       "sliderharmon" + index,
                       {rows.divideLeft, top, rows.width, 255},
                       Qt::Horizontal,
                       1,
                       16,
                       2,
                       kRowTicks});
    }
  }
  return cases;
}

TEST_F(LayoutTest, SlidersHaveTheirPlacesRangesStepsAndTicks) {
  for (const SliderCase& test : SliderCases()) {
    const std::string name = Name(test.on, test.name);
    // The lookup asks for a TrackBar because TickSpacing() and TickValues(), used below, are not
    // part of a plain QSlider.
    auto* slider = FindOn<TrackBar>(test.on, test.name);
    ASSERT_NE(slider, nullptr) << name;
    EXPECT_EQ(slider->geometry(), Rect(test.place)) << name;
    EXPECT_EQ(slider->orientation(), test.orientation) << name;
    EXPECT_EQ(slider->minimum(), test.minimum) << name;
    EXPECT_EQ(slider->maximum(), test.maximum) << name;
    EXPECT_EQ(slider->TickSpacing(), test.tickSpacing) << name;
    // Both steps must be the same for every slider in the list, so they stand here and not in the
    // table.
    EXPECT_EQ(slider->singleStep(), 1) << name;
    EXPECT_EQ(slider->pageStep(), 5) << name;
    // Vertical sliders have their minimum at the top.
    EXPECT_EQ(slider->invertedAppearance(), test.orientation == Qt::Vertical) << name;
    EXPECT_EQ(slider->TickValues(), test.ticks) << name;
  }
}

struct TickCase {
  int minimum, maximum, tickSpacing;
  QList<int> ticks;
};

// Works on sliders made just for this test, without the program's windows. The marks start at the
// minimum, go up by the spacing and finish with the maximum, once. For -5 to 5 by 4 that is -5,
// -1, 3 and, since 7 would be too far, 5.
TEST(TrackBarTicksTest, MarksStandAtBothEndsWithoutDoublingTheLast) {
  // The last row goes from -32768 to 0 and would next reach 32768, one past the maximum, so 32767
  // ends the list. That next value no longer fits a signed 16-bit number.
  const TickCase cases[] = {
      {0, 10, 5, {0, 5, 10}},        // the spacing meets the maximum
      {0, 10, 3, {0, 3, 6, 9, 10}},  // the last gap is short
      {0, 10, 0, {0, 10}},           // ends only
      {0, 10, 10, {0, 10}},          // one gap
      {0, 10, 25, {0, 10}},          // wider than the range
      {-5, 5, 4, {-5, -1, 3, 5}},    // from a negative minimum
      {7, 7, 1, {7}},                // a single value
      {-32768, 32767, 32768, {-32768, 0, 32767}},
  };
  for (const TickCase& test : cases) {
    // Each slider lives for one turn of the loop and has no parent, so no state passes from one
    // case to the next.
    const TrackBar slider(Qt::Horizontal, test.minimum, test.maximum, test.tickSpacing,
                          test.minimum, nullptr);
    EXPECT_EQ(slider.TickValues(), test.ticks)
        << test.minimum << ".." << test.maximum << " every " << test.tickSpacing;
  }
}

// ---------------------------------------------------------------------------
// Check boxes.

struct CheckBoxCase {
  On on;
  std::string name;
  Place place;
  QString caption;
};

// Three boxes are written out, and the loop adds five on each of the three windows, 18 cases
// together.
std::vector<CheckBoxCase> CheckBoxCases() {
  std::vector<CheckBoxCase> cases = {
      {On::Main, "Check1(0)", {5160, 3720, 375, 255}, "1"},
      {On::Main, "Check1(1)", {5760, 3960, 375, 255}, "2"},
      {On::Main, "Check1(2)", {6480, 3960, 375, 255}, "3"},
  };
  // The left edges put the boxes between the two slider columns. On the main window the left
  // sliders end at 360 + 1935 = 2295, the box covers 2400 to 2775 and the right sliders begin at
  // 2880, a gap of 105 on either side.
  const std::pair<On, int> switchColumns[] = {{On::Main, 2400}, {On::Osc2, 2280}, {On::Osc3, 2160}};
  for (const auto& [on, left] : switchColumns) {
    // These tops have to equal firstTop in SliderCases(), so that a box lines up with the two
    // sliders of its row.
    const int firstTop = on == On::Main ? 2400 : 480;
    // Object names count from 0 and captions from 1: ChkFm(0) shows "1".
    for (int r = 0; r < 5; ++r) {
      cases.push_back({on,
                       "ChkFm(" + std::to_string(r) + ")",
                       {left, firstTop + 360 * r, 375, 255},
                       QString::number(r + 1)});
    }
  }
  return cases;
}

TEST_F(LayoutTest, CheckBoxesHaveTheirPlacesCaptionsAndPointer) {
  for (const CheckBoxCase& test : CheckBoxCases()) {
    const std::string name = Name(test.on, test.name);
    auto* box = FindOn<StateCheckBox>(test.on, test.name);
    ASSERT_NE(box, nullptr) << name;
    EXPECT_EQ(box->geometry(), Rect(test.place)) << name;
    EXPECT_EQ(box->text(), test.caption) << name;
    EXPECT_EQ(box->cursor().shape(), Qt::CrossCursor) << name;
    // Qt fills a child widget's background from its palette when autoFillBackground is on, so this
    // check and the next belong together.
    EXPECT_EQ(box->palette().color(QPalette::Window), kOrange) << name;
    EXPECT_TRUE(box->autoFillBackground()) << name;
  }
}

// Two ways to the same change: mouse events that the box has to handle, and click() called from
// code. Both must give the same result.
enum class ClickBy { Mouse, Code };

struct StateCase {
  // Values are plain numbers: 0 is off, 1 is on and 2 is the partly checked state.
  int before;
  Qt::CheckState shown;  // how the value before is shown
  ClickBy by;
  int after;
};

// Qt's own three-state box goes from unchecked to partly checked. Here 0 must lead straight to 1,
// and 2 leads to 1 as well, so no click in the table ends at 2.
TEST_F(LayoutTest, AClickTurnsACheckedBoxOffAndAnyOtherOn) {
  const StateCase cases[] = {
      {0, Qt::Unchecked, ClickBy::Mouse, 1},        {1, Qt::Checked, ClickBy::Mouse, 0},
      {2, Qt::PartiallyChecked, ClickBy::Mouse, 1}, {0, Qt::Unchecked, ClickBy::Code, 1},
      {1, Qt::Checked, ClickBy::Code, 0},           {2, Qt::PartiallyChecked, ClickBy::Code, 1},
  };
  auto* box = Find<StateCheckBox>("ChkFm(0)");
  ASSERT_NE(box, nullptr);
  for (const StateCase& test : cases) {
    const std::string context = "from " + std::to_string(test.before) +
                                (test.by == ClickBy::Mouse ? " by mouse" : " by click()");
    // Each case sets its own start, so the order of the table does not matter. The spy is created
    // after this call, or a signal sent by SetValue() would be counted with the click's.
    box->SetValue(test.before);
    ASSERT_EQ(box->Value(), test.before) << context;
    EXPECT_EQ(box->checkState(), test.shown) << context;
    QSignalSpy changes(box, &StateCheckBox::valueChanged);

    if (test.by == ClickBy::Mouse) {
      // Given no position, mouseClick() presses and releases in the middle of the widget.
      QTest::mouseClick(box, Qt::LeftButton);
    } else {
      box->click();
    }

    EXPECT_EQ(box->Value(), test.after) << context;
    // Exactly one signal: a box that passed through a state in between would send two. The size is
    // asserted because the next line reads the first argument of the first signal.
    ASSERT_EQ(changes.size(), 1) << context;
    EXPECT_EQ(changes.front().front().toInt(), test.after) << context;
  }
}

// ---------------------------------------------------------------------------
// Labels.

enum class Family { Tahoma, SansSerif };

// The defaults are the look of a label whose row names no font, such as Label2(5): sans serif, 8
// points, not bold.
struct FontLook {
  Family family = Family::SansSerif;
  qreal points = 8;
  bool bold = false;
};

constexpr FontLook Tahoma(qreal points) {
  return {Family::Tahoma, points, false};
}

// Rows name their members, so they list just what differs from the defaults. C++20 wants those
// names in the order of declaration, so moving a member here means reordering the rows.
struct LabelCase {
  On on;
  std::string name;
  Place place;
  // An absent text skips the comparison, while an empty one would demand a label without text.
  std::optional<QString> text;  // none where the program writes it
  FontLook font = {};
  Qt::Alignment horizontal = Qt::AlignLeft;
  QColor background = kOrange;
  QColor textColour = QColor();  // the system's text colour when invalid
  bool frame = false;
};

// The written rows come first, then the loops add three read-outs and five help paragraphs, 32
// cases in all. Two tests walk the list, one for places, texts and colours and one for fonts.
std::vector<LabelCase> LabelCases() {
  const Qt::Alignment centred = Qt::AlignHCenter;
  const Qt::Alignment right = Qt::AlignRight;
  // For the "-" and "+" marks, which are larger than the 8 point "0" between them.
  const FontLook sign{Family::SansSerif, 12, true};
  std::vector<LabelCase> cases = {
      {.on = On::Main,
       .name = "Lblkeys",
       .place = {5040, 240, 1095, 255},
       .text = "Keyboard Active",
       .font = Tahoma(6.75),
       .textColour = kDarkGreen},
      {.on = On::Main,
       .name = "Label8",
       .place = {5880, 960, 975, 255},
       .text = "note length",
       .font = Tahoma(8.25),
       .horizontal = centred},
      {.on = On::Main,
       .name = "Label4(1)",
       .place = {3360, 480, 615, 255},
       .text = "decay",
       .font = Tahoma(8.25)},
      {.on = On::Main,
       .name = "Label4(0)",
       .place = {4200, 480, 615, 255},
       .text = "attack",
       .font = Tahoma(8.25),
       .horizontal = right},
      {.on = On::Main,
       .name = "Label2(0)",
       .place = {3120, 720, 375, 255},
       .text = "1",
       .font = Tahoma(8.25)},
      {.on = On::Main,
       .name = "Label2(1)",
       .place = {3120, 1080, 375, 255},
       .text = "2",
       .font = Tahoma(8.25)},
      {.on = On::Main,
       .name = "Label2(2)",
       .place = {3120, 1440, 375, 255},
       .text = "3",
       .font = Tahoma(8.25)},
      {.on = On::Main,
       .name = "Label6",
       .place = {3480, 1800, 1335, 255},
       .text = "volume envelope",
       .font = Tahoma(8.25)},
      {.on = On::Main,
       .name = "Label2(4)",
       .place = {6120, 1680, 375, 255},
       .text = "-",
       .font = sign,
       .horizontal = centred},
      {.on = On::Main,
       .name = "Label2(5)",
       .place = {6120, 2640, 375, 255},
       .text = "0",
       .horizontal = centred},
      {.on = On::Main,
       .name = "Label2(3)",
       .place = {6120, 3600, 375, 255},
       .text = "+",
       .font = sign,
       .horizontal = centred},
      {.on = On::Main,
       .name = "Label3(0)",
       .place = {5040, 4080, 495, 255},
       .text = "Tone",
       .font = Tahoma(8.25),
       .horizontal = centred},
      {.on = On::Main,
       .name = "Label4(2)",
       .place = {5880, 4200, 855, 255},
       .text = "detune",
       .font = Tahoma(8.25),
       .horizontal = centred},
      {.on = On::Main,
       .name = "Label2(7)",
       .place = {360, 2160, 1575, 255},
       .text = "Multiply",
       .font = Tahoma(6)},
      {.on = On::Main,
       .name = "Label2(8)",
       .place = {3000, 2160, 1575, 255},
       .text = "Divide",
       .font = Tahoma(6)},
      {.on = On::Main,
       .name = "Label5(0)",
       .place = {360, 4200, 1575, 255},
       .text = "Fm harmonics Osc1",
       .font = Tahoma(8.25),
       .horizontal = centred},
      {.on = On::Main,
       .name = "Label7",
       .place = {1320, 1200, 1575, 255},
       .text = "Tonalix",
       .font = Tahoma(8.25),
       .horizontal = right},

      {.on = On::Osc2,
       .name = "Label2(7)",
       .place = {240, 240, 615, 255},
       .text = "Multiply",
       .font = Tahoma(6)},
      {.on = On::Osc2,
       .name = "Label2(8)",
       .place = {2880, 240, 495, 255},
       .text = "Divide",
       .font = Tahoma(6)},
      {.on = On::Osc2,
       .name = "Label5(0)",
       .place = {240, 2280, 1575, 255},
       .text = "Fm harmonics Osc2",
       .font = Tahoma(8.25),
       .horizontal = centred},
      {.on = On::Osc3,
       .name = "Label2(7)",
       .place = {240, 240, 1575, 255},
       .text = "Multiply",
       .font = Tahoma(6)},
      {.on = On::Osc3,
       .name = "Label2(8)",
       .place = {2640, 240, 1575, 255},
       .text = "Divide",
       .font = Tahoma(6)},
      {.on = On::Osc3,
       .name = "Label5(0)",
       .place = {240, 2280, 1575, 255},
       .text = "Fm harmonics Osc3",
       .font = Tahoma(8.25),
       .horizontal = centred},

      {.on = On::Help,
       .name = "Label4",
       .place = {120, 120, 2895, 255},
       .text = "Vorix 1.1 by Drubek",
       .font = {Family::SansSerif, 9.75, true},
       .background = kDarkGrey,
       .textColour = kOrange},
  };
  // Each read-out ends 105 twips above its vertical slider: 1080 + 255 = 1335 with VScroll1 at
  // 1440, and 1320 + 255 = 1575 with the other two at 1680.
  const Place readOuts[] = {{5040, 1080, 495, 255}, {5760, 1320, 375, 255}, {6480, 1320, 375, 255}};
  for (int osc = 0; osc < 3; ++osc) {
    cases.push_back({.on = On::Main,
                     .name = "Lblos1(" + std::to_string(osc) + ")",
                     .place = readOuts[osc],
                     .text = std::nullopt,
                     .horizontal = centred,
                     .background = kDarkGrey,
                     .textColour = kDarkGreen,
                     .frame = true});
  }
  // Each paragraph begins 105 twips below the end of the one before: 600 + 855 = 1455, then 1560;
  // 1560 + 1455 = 3015, then 3120. A changed height therefore moves the tops that follow.
  const int helpTops[] = {600, 1560, 3120, 4080, 5040};
  const int helpHeights[] = {855, 1455, 855, 855, 615};
  for (int i = 0; i < 5; ++i) {
    // The wording is not compared here, but NoTextIsCutOff measures whatever text these labels
    // hold.
    cases.push_back({.on = On::Help,
                     .name = "Label2(" + std::to_string(i) + ")",
                     .place = {240, helpTops[i], 4815, helpHeights[i]},
                     .text = std::nullopt,
                     .background = kLightGrey,
                     .frame = true});
  }
  return cases;
}

TEST_F(LayoutTest, LabelsHaveTheirPlacesTextsAndColours) {
  for (const LabelCase& test : LabelCases()) {
    const std::string name = Name(test.on, test.name);
    auto* label = FindOn<QLabel>(test.on, test.name);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->geometry(), Rect(test.place))
        << name << " is at " << Describe(label->geometry());
    if (test.text) {
      EXPECT_EQ(label->text(), *test.text) << name;
    }
    // alignment() joins horizontal and vertical flags in one value. The mask drops the vertical
    // part, which the table does not hold and which would spoil the comparison.
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, test.horizontal) << name;
    EXPECT_TRUE(label->autoFillBackground()) << name;
    EXPECT_EQ(label->palette().color(QPalette::Window), test.background) << name;
    // A default-built QColor is invalid, which serves as the mark for "not set" in the table.
    const QColor text = test.textColour.isValid() ? test.textColour : SystemText();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), text) << name;
    EXPECT_EQ(label->frameShape(), test.frame ? QFrame::Box : QFrame::NoFrame) << name;
    if (test.frame) {
      EXPECT_EQ(label->frameWidth(), 1) << name;
    }
  }
}

TEST_F(LayoutTest, LabelsUseTheirDesignatedFonts) {
  for (const LabelCase& test : LabelCases()) {
    const std::string name = Name(test.on, test.name);
    auto* label = FindOn<QLabel>(test.on, test.name);
    ASSERT_NE(label, nullptr) << name;
    const QString family = test.font.family == Family::Tahoma ? TahomaFamily() : SansSerifFamily();
    // font() returns what was asked for, and QFontInfo what Qt found for it. A missing family
    // would still leave its name standing in the first, so both are compared.
    const QFont font = label->font();
    EXPECT_EQ(font.family(), family) << name << "; " << FontFamilies();
    // The family is really found, not replaced by another when drawn.
    EXPECT_EQ(QFontInfo(font).family(), family) << name << "; " << FontFamilies();
    // pointSizeF() keeps fractions such as 6.75 and 8.25, which the integer pointSize() would
    // lose.
    EXPECT_DOUBLE_EQ(font.pointSizeF(), test.font.points) << name;
    EXPECT_EQ(font.bold(), test.font.bold) << name;
  }
}

TEST_F(LayoutTest, ThePanelButtonsUseTahomaSixPoint) {
  for (const char* name : {"CmdOsc2(0)", "CmdOsc3(1)"}) {
    auto* button = Find<QPushButton>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->font().family(), TahomaFamily()) << name << "; " << FontFamilies();
    EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 6) << name;
  }
}

TEST(FontsTest, TheWineCopyOfTahomaIsUsedWhereItIsInstalled) {
  // The font is part of the system and not of the program, so a machine without it skips the test
  // and does not fail. GTEST_SKIP() returns from the function, so the expectations below are not
  // reached.
  if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"))) {
    GTEST_SKIP() << "fonts-wine is not installed; " << FontFamilies();
  }
  EXPECT_EQ(TahomaFamily(), "Tahoma") << FontFamilies();
  EXPECT_EQ(QFontInfo(TahomaFont(8.25)).family(), "Tahoma") << FontFamilies();
}

// ---------------------------------------------------------------------------
// Pictures.

TEST_F(LayoutTest, ThePicturesStandAtTheirPlaces) {
  QWidget* picture = Find("Picture1");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->geometry(), Rect({240, 600, 2670, 520}));

  // The progress bar's width follows the renderer; its other edges stay.
  QWidget* progress = Find("picProg");
  ASSERT_NE(progress, nullptr);
  // The width of 165 merely completes the place for Rect(); just the corner and the height are
  // compared.
  const QRect bar = Rect({240, 1200, 165, 135});
  EXPECT_EQ(progress->pos(), bar.topLeft());
  EXPECT_EQ(progress->height(), bar.height());
  // The bar's colour is its own background, so the green is painted by this fill.
  EXPECT_TRUE(progress->autoFillBackground());
  EXPECT_EQ(progress->palette().color(QPalette::Window), kGreen);
}

// ---------------------------------------------------------------------------
// No text is cut off.

// Texts left out: the small web addresses.
bool IsWebAddress(const QWidget& widget) {
  // Whole names are compared, so Label3(0), the "Tone" caption on the main window, is still
  // measured.
  return widget.objectName() == "Label3" || widget.objectName() == "Label3(1)";
}

TEST_F(LayoutTest, NoTextIsCutOff) {
  for (On on : {On::Main, On::Osc2, On::Osc3, On::Help}) {
    QWidget& shown = WindowOf(on);
    // Counts the measured texts, so that a window in which nothing was found cannot pass by having
    // nothing to measure.
    int checked = 0;
    // findChildren() also goes down into nested widgets, so a new label or button is measured
    // without being added to a table.
    for (QWidget* widget : shown.findChildren<QWidget*>()) {
      if (IsWebAddress(*widget)) continue;
      const std::string name = Name(on, widget->objectName().toStdString());

      if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QString text = label->text();
        if (text.isEmpty()) continue;
        ++checked;
        const QFontMetrics metrics(label->font());
        const QRect room = LabelTextRoom(*label);
        const std::string context = name + " \"" + text.toStdString() + "\" in " +
                                    label->font().family().toStdString() + " " +
                                    std::to_string(label->font().pointSizeF()) + " pt, room " +
                                    Describe(room) + "; " + FontFamilies();
        if (label->wordWrap()) {
          // boundingRect() breaks lines at the room's width but may return a larger rectangle. Too
          // many lines show as excess height and a single word that is too long as excess width,
          // so both are compared.
          const QRect needed =
              metrics.boundingRect(room, Qt::TextWordWrap | label->alignment(), text);
          EXPECT_LE(needed.height(), room.height()) << context;
          EXPECT_LE(needed.width(), room.width()) << context;
        } else {
          EXPECT_LE(metrics.horizontalAdvance(text), room.width()) << context;
          // The font's full line height is used whatever letters the text has, so a caption
          // without descenders gets no allowance.
          EXPECT_LE(metrics.height(), room.height()) << context;
        }
        continue;
      }

      auto* button = qobject_cast<QAbstractButton*>(widget);
      // Buttons that show just a picture have no text and drop out here, as do widgets that are
      // neither label nor button.
      if (button == nullptr || button->text().isEmpty()) continue;
      ++checked;
      // The controls draw their captions themselves, in these rectangles.
      QRect room;
      // A button of neither type keeps a null rectangle of width 0, so its checks fail and it does
      // not pass unmeasured.
      if (auto* box = qobject_cast<StateCheckBox*>(button)) {
        room = box->CaptionRect();
      } else if (auto* push = qobject_cast<GraphicalButton*>(button)) {
        room = push->ContentsRect();
      }
      const QFontMetrics metrics(button->font());
      const std::string context = name + " \"" + button->text().toStdString() + "\" in " +
                                  button->font().family().toStdString() + " " +
                                  std::to_string(button->font().pointSizeF()) + " pt, room " +
                                  Describe(room) + "; " + FontFamilies();
      EXPECT_LE(metrics.horizontalAdvance(button->text()), room.width()) << context;
      EXPECT_LE(metrics.height(), room.height()) << context;
    }
    EXPECT_GT(checked, 0) << WindowName(on);
  }
}

}  // namespace
}  // namespace vorix::testing
