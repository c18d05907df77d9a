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

std::unique_ptr<QFileDialog> MakeFileDialog(const FileChoice& choice) {
  auto dialog = std::make_unique<QFileDialog>(nullptr, choice.title);
  dialog->setObjectName(QStringLiteral("cdlFiles"));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  dialog->setNameFilter(choice.filter);
  dialog->setDefaultSuffix(choice.defaultSuffix);
  if (choice.purpose == FileChoice::Purpose::Open) {
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
  }
  if (!choice.fileName.isEmpty()) dialog->selectFile(choice.fileName);
  dialog->setWindowModality(Qt::ApplicationModal);
  return dialog;
}

Answer MessageBoxPrompter::Ask(const Question& question) {
  return MakeQuestionBox(question)->exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void MessageBoxPrompter::Tell(const Notice& notice) {
  MakeNoticeBox(notice)->exec();
}

std::optional<QString> MessageBoxPrompter::ChooseFile(const FileChoice& choice) {
  const auto dialog = MakeFileDialog(choice);
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog->selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.front();
}

}  // namespace vorix
