#pragma once

#include <QWidget>

#include "ui/twips.h"

namespace vorix {

// The help window: a title line, five paragraphs and OK, which hides it. It
// says when it becomes active and when its close box is used.
class Dialog final : public QWidget {
  Q_OBJECT

 public:
  explicit Dialog(const Twips& twips);

 signals:
  void activated();
  void closedByUser();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Twips twips_;
};

}  // namespace vorix
