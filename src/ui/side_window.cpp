#include "ui/side_window.h"

#include <QCloseEvent>
#include <QEvent>

namespace vorix {

SideWindow::SideWindow() : QWidget(nullptr) {}

void SideWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) emit activated();
}

void SideWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closedByUser();
}

}  // namespace vorix
