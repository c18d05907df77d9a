#pragma once

#include <QWidget>

namespace vorix {

// A window the main window opens beside itself: a panel or the help window.
// It says when it becomes the active window and when its close box is used;
// the main window decides what follows.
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
};

}  // namespace vorix
