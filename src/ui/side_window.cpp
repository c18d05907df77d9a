/*
 * Reports a parentless window's activation and closing as signals; Escape goes through close(), so
 * it raises closedByUser as the close box does.
 */
#include "ui/side_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>

#include "ui/window_access.h"

namespace vorix {

SideWindow::SideWindow() : QWidget(nullptr) {
  InstallAccessibleRoles();
}

void SideWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The event also comes when the window stops being active, which is not reported.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) emit activated();
}

void SideWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closedByUser();
}

void SideWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace vorix
