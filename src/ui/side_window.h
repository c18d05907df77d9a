#pragma once

#include <QWidget>

namespace vorix {

// A window the main window opens beside itself: a panel or the help window.
// It says when it becomes the active window and when its close box is used;
// the main window decides what follows. Escape, where the focused control
// has no use for it, closes the window as its close box does.
class SideWindow : public QWidget {
  Q_OBJECT

 public:
  SideWindow();

 signals:
  void activated();
  void closedByUser();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace vorix
