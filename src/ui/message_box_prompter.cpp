#include "ui/message_box_prompter.h"

namespace vorix {

std::unique_ptr<QMessageBox> MakeQuestionBox(const Question& question) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, question.title, question.prompt,
                                           QMessageBox::Yes | QMessageBox::No);
  box->setTextFormat(Qt::PlainText);
  box->setDefaultButton(QMessageBox::No);
  box->setEscapeButton(QMessageBox::No);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

std::unique_ptr<QMessageBox> MakeNoticeBox(const Notice& notice) {
  auto box = std::make_unique<QMessageBox>(
      notice.kind == NoticeKind::Warning ? QMessageBox::Warning : QMessageBox::Information,
      notice.title, notice.text, QMessageBox::Ok);
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

Answer MessageBoxPrompter::Ask(const Question& question) {
  return MakeQuestionBox(question)->exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void MessageBoxPrompter::Tell(const Notice& notice) {
  MakeNoticeBox(notice)->exec();
}

}  // namespace vorix
