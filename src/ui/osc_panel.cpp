/*
 * Builds the panels of oscillators 2 and 3 from one class and two constant layouts, chosen by a
 * zero-based index: 1 for oscillator 2, 2 for oscillator 3. The constructor makes the rows, the
 * labels and the undo and redo actions, and gives the panel a first place on the screen.
 * PlaceBeside later moves it, once, to a place that PlaceWindows finds from the areas already on
 * the screen and those still wanted. Painting adds only the layout's frame lines.
 */
#include "ui/osc_panel.h"

#include <QAction>
#include <QPainter>
#include <QScreen>
#include <array>

#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/frame_lines.h"
#include "ui/labels.h"
#include "ui/palette.h"
#include "ui/pictures.h"
#include "ui/web_address.h"
#include "ui/window_look.h"
#include "ui/window_places.h"

namespace vorix {

namespace {

// Has no height, as the labels here all take kLabelHeight.
struct LabelPlace {
  int left, top, width;
};

// What differs between the two panels.
struct PanelLayout {
  const char* objectName;
  const char* caption;
  int clientWidth;
  QPoint screenPlace;  // of the client area, in twips
  ModRowPlaces rows;
  LabelPlace multiply, divide, harmonics, webAddress;
  const char* harmonicsText;
  std::span<const TwipsLine> lines;
};

constexpr int kClientHeight = 2775;
constexpr int kLabelHeight = 255;

// A closed outline with steps in it: the raised parts at x 120 to 1200 and 2640 to 3720 hold the
// Multiply and Divide headings, and the lower left part holds the harmonics label. The web
// address, at 2880, 2400, stands outside it, below the edge at 2280.
constexpr std::array<TwipsLine, 12> kOsc2Lines = {{{120, 120, 1200, 120},
                                                   {1200, 120, 1200, 360},
                                                   {1200, 360, 2640, 360},
                                                   {2640, 120, 2640, 360},
                                                   {2640, 120, 3720, 120},
                                                   {3720, 120, 3720, 360},
                                                   {3720, 360, 4800, 360},
                                                   {4800, 360, 4800, 2280},
                                                   {1920, 2280, 4800, 2280},
                                                   {1920, 2280, 1920, 2640},
                                                   {120, 2640, 1920, 2640},
                                                   {120, 120, 120, 2640}}};
constexpr std::array<TwipsLine, 4> kOsc3Lines = {{{120, 120, 4560, 120},
                                                  {4560, 120, 4560, 2640},
                                                  {120, 2640, 4560, 2640},
                                                  {120, 120, 120, 2640}}};

// Any index but 1 gets oscillator 3's layout, so callers must pass 1 or 2. The layouts are static,
// so the reference stays valid.
const PanelLayout& LayoutOf(int osc) {
  static const PanelLayout osc2{"FrmOsc2",
                                "Oscillator2",
                                4935,
                                {1605, 7110},
                                {240, 2280, 2760, 480, 1935},
                                {240, 240, 615},
                                {2880, 240, 495},
                                {240, 2280, 1575},
                                {2880, 2400, 1935},
                                "Fm harmonics Osc2",
                                kOsc2Lines};
  static const PanelLayout osc3{"FrmOsc3",
                                "Oscilator3",
                                4695,
                                {7185, 7110},
                                {240, 2160, 2640, 480, 1815},
                                {240, 240, 1575},
                                {2640, 240, 1575},
                                {240, 2280, 1575},
                                {2520, 2400, 1935},
                                "Fm harmonics Osc3",
                                kOsc3Lines};
  return osc == 1 ? osc2 : osc3;
}

QRect LabelRect(const Twips& twips, const LabelPlace& place) {
  return twips.Rect(place.left, place.top, place.width, kLabelHeight);
}

// The client area at its place on the screen, moved into view where the
// screen is too small to show it there.
QRect ScreenPlace(const Twips& twips, const PanelLayout& layout) {
  QRect place(twips.Point(layout.screenPlace.x(), layout.screenPlace.y()),
              twips.Size(layout.clientWidth, kClientHeight));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    if (!available.contains(place)) {
      // Right and bottom are pulled in first, left and top last, so a panel larger than the screen
      // keeps its top-left corner in view. At 15 twips to the pixel, oscillator 2's panel is 185
      // high with its top at 474; if the available bottom is 599, its own bottom moves from 658 to
      // 599 and its top to 415.
      place.moveRight(std::min(place.right(), available.right()));
      place.moveBottom(std::min(place.bottom(), available.bottom()));
      place.moveLeft(std::max(place.left(), available.left()));
      place.moveTop(std::max(place.top(), available.top()));
    }
  }
  return place;
}

// A panel at its own place, framed as the main window is, with its controls
// where the tables put them: the other panel may not exist yet.
WindowArea OwnArea(int osc, const Twips& twips, const QMargins& frame) {
  const PanelLayout& layout = LayoutOf(osc);
  const QRect client(twips.Point(layout.screenPlace.x(), layout.screenPlace.y()),
                     twips.Size(layout.clientWidth, kClientHeight));
  // The area is the client rectangle grown by the frame, while the controls below are measured
  // from the client's corner, hence the shift by origin.
  WindowArea area{client.marginsAdded(frame), {}};
  const QPoint origin = client.topLeft();
  const ModRowPlaces& rows = layout.rows;
  for (int r = 0; r < kRowsPerOscillator; ++r) {
    // The step of 360 must match the rows that CreateModRows makes, or the areas reported here
    // miss the real controls.
    const int top = rows.firstTop + 360 * r;
    for (const QRect& control :
         {twips.Rect(rows.multiplyLeft, top, rows.sliderWidth, kLabelHeight),
          twips.Rect(rows.switchLeft, top, 375, kLabelHeight),
          twips.Rect(rows.divideLeft, top, rows.sliderWidth, kLabelHeight)}) {
      area.controls.push_back(control.translated(origin));
    }
  }
  for (const LabelPlace& label :
       {layout.multiply, layout.divide, layout.harmonics, layout.webAddress}) {
    area.controls.push_back(LabelRect(twips, label).translated(origin));
  }
  return area;
}

// The frame around a client area, as the desktop draws it for the main
// window: none is known for a window not yet shown.
QMargins FrameOf(const QWidget& window) {
  if (!window.isVisible()) return {};
  // frameGeometry includes the title bar and borders, geometry does not. Both count right and
  // bottom as the last pixel inside, so the plain differences are the exact widths.
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

}  // namespace

OscillatorPanel::OscillatorPanel(int osc, const Twips& twips) : osc_(osc), twips_(twips) {
  const PanelLayout& layout = LayoutOf(osc);
  setObjectName(QString::fromLatin1(layout.objectName));
  setWindowTitle(QString::fromLatin1(layout.caption));
  // CustomizeWindowHint drops the default title bar buttons, so the panel gets a title and a close
  // button but none to minimise or maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(ProgramIcon());
  ApplyWindowLook(*this, colours::kOrange);
  setGeometry(ScreenPlace(twips, layout));

  rows_ = CreateModRows(this, osc, layout.rows, twips, widgets_);

  LabelLook heading{TahomaFont(6)};
  MakeLabel(this, QStringLiteral("Label2(7)"), LabelRect(twips, layout.multiply),
            QStringLiteral("Multiply"), heading);
  MakeLabel(this, QStringLiteral("Label2(8)"), LabelRect(twips, layout.divide),
            QStringLiteral("Divide"), heading);
  MakeLabel(this, QStringLiteral("Label5(0)"), LabelRect(twips, layout.harmonics),
            QString::fromLatin1(layout.harmonicsText),
            LabelLook{TahomaFont(8.25), Qt::AlignHCenter | Qt::AlignTop});
  MakeLabel(this, QStringLiteral("Label3"), LabelRect(twips, layout.webAddress), kWebAddress,
            LabelLook{SansSerifFont()});

  // Letter keys never reach the key map from a panel, so Ctrl+Z is free here,
  // besides the main window's keys.
  auto* undo = new QAction(this);
  undo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
  // The panel keeps no history of its own: the action only passes the wish on as a signal.
  connect(undo, &QAction::triggered, this, &OscillatorPanel::undoAsked);
  // A shortcut works only once its action has been added to a widget; being the action's parent is
  // not enough.
  addAction(undo);
  auto* redo = new QAction(this);
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                      QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Backspace)});
  connect(redo, &QAction::triggered, this, &OscillatorPanel::redoAsked);
  addAction(redo);
}

// Runs when the panel itself loses the keyboard focus, not when one of its controls does.
void OscillatorPanel::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  emit focusLost();
}

void OscillatorPanel::PlaceBeside(const QWidget& mainWindow, const OscillatorPanel* other) {
  if (placed_) return;
  // Set before the screen is looked up, so a call that finds no screen also counts as the one
  // placing, and the panel stays where it was.
  placed_ = true;
  const QScreen* screen = mainWindow.screen();
  if (screen == nullptr) return;
  const QMargins frame = FrameOf(mainWindow);
  std::vector<WindowArea> onScreen{AreaOf(mainWindow)};
  // This panel must come first in the list, because only the front of the result is used below.
  std::vector<WindowArea> wanted{OwnArea(osc_, twips_, frame)};
  if (other != nullptr && other->Placed()) {
    onScreen.push_back(AreaOf(*other));
  } else {
    // Where the other panel will go once shown, so that the first panel
    // leaves it room.
    wanted.push_back(OwnArea(osc_ == 1 ? 2 : 1, twips_, frame));
  }
  const QPoint place = PlaceWindows(wanted, screen->availableGeometry(), onScreen).front();
  // The place found is the corner of the framed window, but setGeometry takes the client area.
  // With a frame 4 wide and 30 high at the top, a place of 100, 100 puts the client at 104, 130.
  setGeometry(QRect(place + QPoint(frame.left(), frame.top()), size()));
}

// Points at the constant tables, so the span may outlive the panel.
std::span<const TwipsLine> OscillatorPanel::FrameLines() const {
  return LayoutOf(osc_).lines;
}

void OscillatorPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawFrameLines(painter, FrameLines(), twips_, palette().color(QPalette::WindowText));
}

}  // namespace vorix
