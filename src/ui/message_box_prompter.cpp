#include "ui/message_box_prompter.h"

#include <QMessageBox>

namespace vorix {

Answer MessageBoxPrompter::Ask(const Question& question) {
  QMessageBox box(QMessageBox::Critical, question.title, question.prompt,
                  QMessageBox::Yes | QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void MessageBoxPrompter::Tell(const Notice& notice) {
  QMessageBox box(
      notice.kind == NoticeKind::Warning ? QMessageBox::Warning : QMessageBox::Information,
      notice.title, notice.text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace vorix
