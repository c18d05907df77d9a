#include "ui/file_name_dialog.h"

#include <unistd.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace vorix {
namespace {

QString TypedName(const QFileDialog& dialog) {
  const auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  return field != nullptr ? field->text() : QString();
}

QPushButton* SaveButton(const QFileDialog& dialog) {
  const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  return buttons != nullptr ? buttons->button(QDialogButtonBox::Save) : nullptr;
}

}  // namespace

bool FileNameDialog::NameTooLong(const QString& text) const {
  if (acceptMode() != AcceptSave || text.isEmpty()) return false;
  const QFileInfo typed(directory().absoluteFilePath(text));
  QString name = typed.fileName();
  if (!defaultSuffix().isEmpty() && typed.suffix().isEmpty()) {
    name += QLatin1Char('.') + defaultSuffix();
  }
  const long longest =
      ::pathconf(QFile::encodeName(typed.absolutePath()).constData(), _PC_NAME_MAX);
  return longest > 0 && QFile::encodeName(name).size() > longest;
}

void FileNameDialog::showEvent(QShowEvent* event) {
  // Qt greys out Save for a name too long for the file system, whatever
  // set it off; it stays usable here.
  if (QPushButton* save = SaveButton(*this)) save->installEventFilter(this);
  QFileDialog::showEvent(event);
}

bool FileNameDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::EnabledChange && watched == SaveButton(*this)) {
    auto* save = static_cast<QPushButton*>(watched);
    if (!save->isEnabled() && NameTooLong(TypedName(*this))) save->setEnabled(true);
  }
  return QFileDialog::eventFilter(watched, event);
}

QString FileNameDialog::ChosenFile() const {
  if (!typed_.isEmpty()) return typed_;
  const QStringList files = selectedFiles();
  return files.isEmpty() ? QString() : files.front();
}

void FileNameDialog::accept() {
  typed_.clear();
  auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString text = field != nullptr ? field->text() : QString();
  // Qt's accept would ignore a name too long to be made, as it would take a
  // quoted one apart.
  if (!text.contains(QLatin1Char('"')) && !NameTooLong(text)) {
    QFileDialog::accept();
    return;
  }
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
