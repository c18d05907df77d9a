#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QWidget>

#include "ui/help_dialog.h"
#include "ui/main_window.h"
#include "ui/osc_panel.h"
#include "window_rig.h"

namespace vorix::testing {

// The colours the windows are drawn in, whatever the desktop's theme.
inline const QColor kOrange{255, 128, 0};
inline const QColor kDarkGrey{64, 64, 64};
inline const QColor kOlive{192, 192, 0};
inline const QColor kDarkRed{128, 0, 0};
inline const QColor kTeal{0, 128, 128};
inline const QColor kLightGrey{192, 192, 192};

// The program's windows, so that one table of cases can name controls on any.
enum class On { Main, Osc2, Osc3, Help };

// The object name of a window, as failures name it.
inline const char* WindowName(On on) {
  switch (on) {
    case On::Main:
      return "Frmvorix";
    case On::Osc2:
      return "FrmOsc2";
    case On::Osc3:
      return "FrmOsc3";
    case On::Help:
      return "Dialog";
  }
  return "?";
}

// Where a label lays out its text: its contents, less the indent on the sides
// its alignment names. A label with a frame and no indent of its own is
// indented by half the width of an "x".
inline QRect LabelTextRoom(const QLabel& label) {
  int indent = label.indent();
  if (indent < 0) {
    indent = label.frameWidth() > 0
                 ? QFontMetrics(label.font()).horizontalAdvance(QLatin1Char('x')) / 2
                 : 0;
  }
  const Qt::Alignment align = label.alignment();
  QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(),
                                             -label.margin());
  if (align & Qt::AlignLeft) room.setLeft(room.left() + indent);
  if (align & Qt::AlignRight) room.setRight(room.right() - indent);
  if (align & Qt::AlignTop) room.setTop(room.top() + indent);
  if (align & Qt::AlignBottom) room.setBottom(room.bottom() - indent);
  return room;
}

// A freshly started program whose windows are reached by name; the panels
// and the help are made on first use, as the user's first opening makes them.
class WindowWalkTest : public WindowTest {
 protected:
  QWidget& WindowOf(On on) {
    switch (on) {
      case On::Osc2:
        return window->Panel(1);
      case On::Osc3:
        return window->Panel(2);
      case On::Help:
        return window->Help();
      case On::Main:
        break;
    }
    return *window;
  }
};

}  // namespace vorix::testing
