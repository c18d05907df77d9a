#pragma once

#include <QWidget>

#include "ui/mod_rows.h"
#include "ui/twips.h"

namespace vorix {

// The panel of oscillator 2 or 3 (osc 1 or 2, counted from 0): its five
// modulator rows. One class serves both panels, which differ only in their
// places and texts. The panel says when it becomes active, when it loses the
// input focus itself and when its close box is used; its owner decides what
// follows.
class FrmOsc final : public QWidget {
  Q_OBJECT

 public:
  FrmOsc(int osc, const Twips& twips);

  int Oscillator() const { return osc_; }
  const ModRowControls& Rows() const { return rows_; }

 signals:
  void activated();
  void focusLost();
  void closedByUser();

 protected:
  void changeEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int osc_;
  Twips twips_;
  ModRowControls rows_;
};

}  // namespace vorix
