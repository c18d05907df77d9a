/*
 * Turns the session's questions, notices and file choices into Qt dialogs and their results back
 * into plain values. The Make functions build and configure a dialog without showing it; the
 * prompter's methods run it and wait for the user. Status notices take another path, to the
 * StatusNotices member, and do not wait. The folder of an accepted file goes into the settings,
 * where the next file dialog without a given name picks it up.
 */
#include "ui/message_box_prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace vorix {
namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// The folder of the file chosen last in a file dialog, kept in the user's
// settings so that the first dialog of the next run starts there too. It is
// the only thing the program keeps between runs.
const QString kFolderKey = QStringLiteral("FileDialog/folder");

// Empty when nothing was stored or the stored folder no longer exists, for instance after it was
// deleted or its drive unmounted.
QString RememberedFolder() {
  const QString folder = QSettings().value(kFolderKey).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// The absolute path is stored, so it means the same folder when a later run starts in another
// directory.
void RememberFolderOf(const QString& file) {
  QSettings().setValue(kFolderKey, QFileInfo(file).absolutePath());
}

}  // namespace

std::unique_ptr<QMessageBox> MakeQuestionBox(const Question& question) {
  auto box =
      std::make_unique<QMessageBox>(QMessageBox::Critical, Text(question.title),
                                    Text(question.prompt), QMessageBox::Yes | QMessageBox::No);
  // By default Qt guesses the format, and a text with something like a tag in it, such as a file
  // name, would be shown as rich text.
  box->setTextFormat(Qt::PlainText);
  box->setDefaultButton(QMessageBox::No);
  box->setEscapeButton(QMessageBox::No);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

std::unique_ptr<QMessageBox> MakeNoticeBox(const Notice& notice) {
  auto box = std::make_unique<QMessageBox>(
      notice.kind == NoticeKind::Warning ? QMessageBox::Warning : QMessageBox::Information,
      Text(notice.title), Text(notice.text), QMessageBox::Ok);
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

std::unique_ptr<FileNameDialog> MakeFileDialog(const FileChoice& choice) {
  auto dialog = std::make_unique<FileNameDialog>(nullptr, Text(choice.title));
  dialog->setObjectName(QStringLiteral("cdlFiles"));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  dialog->setNameFilter(Text(choice.filter));
  dialog->setDefaultSuffix(Text(choice.defaultSuffix));
  if (choice.purpose == FileChoice::Purpose::Open) {
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
  }
  if (!choice.fileName.empty()) {
    // Names travel as bytes in the file system's encoding; ChooseFile makes the reverse conversion
    // on the way out.
    dialog->selectFile(QFile::decodeName(choice.fileName.c_str()));
  } else {
    // Set even without a remembered folder: Qt's dialog would otherwise start
    // in the folder it last showed, accepted or not.
    const QString folder = RememberedFolder();
    dialog->setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
  }
  dialog->setWindowModality(Qt::ApplicationModal);
  return dialog;
}

Answer MessageBoxPrompter::Ask(const Question& question) {
  // Closing the box counts as its escape button, so anything but a click on Yes gives No.
  return MakeQuestionBox(question)->exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void MessageBoxPrompter::Tell(const Notice& notice) {
  MakeNoticeBox(notice)->exec();
}

void MessageBoxPrompter::ShowStatus(StatusTopic topic, const Notice& notice) {
  statusNotices_.Show(topic, notice);
}

std::optional<std::string> MessageBoxPrompter::ChooseFile(const FileChoice& choice) {
  const auto dialog = MakeFileDialog(choice);
  // Cancelling returns before the folder is remembered, so browsing without accepting leaves the
  // stored folder as it was.
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  const QString file = dialog->ChosenFile();
  if (file.isEmpty()) return std::nullopt;
  RememberFolderOf(file);
  return QFile::encodeName(file).toStdString();
}

}  // namespace vorix
