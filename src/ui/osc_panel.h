#pragma once

#include <span>

#include "ui/frame_lines.h"
#include "ui/mod_rows.h"
#include "ui/setting_widgets.h"
#include "ui/side_window.h"
#include "ui/twips.h"

namespace vorix {

// The panel of oscillator 2 or 3 (osc 1 or 2, counted from 0): its five
// modulator rows. One class serves both panels, which differ only in their
// places and texts. Besides activation and its close box, the panel says
// when it loses the input focus itself, and when its undo or redo keys are
// pressed.
class OscillatorPanel final : public SideWindow {
  Q_OBJECT

 public:
  OscillatorPanel(int osc, const Twips& twips);

  int Oscillator() const { return osc_; }
  const ModRowControls& Rows() const { return rows_; }
  SettingWidgets& Widgets() { return widgets_; }
  // The decoration lines it draws, in twips.
  std::span<const TwipsLine> FrameLines() const;

  // Before the panel is first shown: puts it at its own place on the screen,
  // unless there it would cover controls of the main window or of the other
  // panel (shown, or still to come at its own place), or they its own, as a
  // high scale on a small screen makes them; then where it covers least.
  // The other panel is null where it does not exist. Once shown, the panel
  // stays where it is, or where the user moves it.
  void PlaceBeside(const QWidget& mainWindow, const OscillatorPanel* other);
  bool Placed() const { return placed_; }

 signals:
  void focusLost();
  void undoAsked();
  void redoAsked();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int osc_;
  Twips twips_;
  bool placed_ = false;
  SettingWidgets widgets_;
  ModRowControls rows_;
};

}  // namespace vorix
