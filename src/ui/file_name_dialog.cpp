/*
 * Accepts names containing double quotes by resolving them itself and leaves other names to Qt,
 * with typed_ telling ChosenFile which way was taken.
 */
#include "ui/file_name_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

namespace vorix {

QString FileNameDialog::ChosenFile() const {
  if (!typed_.isEmpty()) return typed_;
  const QStringList files = selectedFiles();
  return files.isEmpty() ? QString() : files.front();
}

void FileNameDialog::accept() {
  // ChosenFile prefers typed_, so a name left from an earlier accept would hide the new choice.
  typed_.clear();
  auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString text = field != nullptr ? field->text() : QString();
  if (!text.contains(QLatin1Char('"'))) {
    QFileDialog::accept();
    return;
  }
  // From here on field is not null: without a field the text is empty, has no quote, and has gone
  // Qt's way.
  const QString path = directory().absoluteFilePath(text);
  const QFileInfo typed(path);
  if (typed.isDir()) {
    setDirectory(path);
    field->clear();
    return;
  }
  QString file = path;
  if (!defaultSuffix().isEmpty() && typed.suffix().isEmpty()) {
    file += QLatin1Char('.') + defaultSuffix();
  }
  if (acceptMode() == AcceptOpen && !QFileInfo(file).isFile()) {
    QMessageBox::warning(this, windowTitle(),
                         tr("%1\nFile not found.\nPlease verify the correct file name was given.")
                             .arg(QFileInfo(file).fileName()));
    return;
  }
  typed_ = file;
  // Past Qt's own accept, which would take the name apart again.
  done(Accepted);
}

}  // namespace vorix
