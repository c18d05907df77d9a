#include "ui/file_name_dialog.h"

#include <unistd.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>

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

void FileNameDialog::showEvent(QShowEvent* event) {
  // Qt greys out Save for a name too long for the file system, whatever
  // set it off; it stays usable here.
  if (QPushButton* save = SaveButton(*this)) save->installEventFilter(this);
  QFileDialog::showEvent(event);
  if (auto* view = findChild<QTreeView*>(QStringLiteral("treeView")); view != nullptr) {
    WatchColumns(*view);
    FitColumns();
  }
}

void FileNameDialog::WatchColumns(QTreeView& view) {
  if (watching_ || view.model() == nullptr) return;
  watching_ = true;
  // The file system model fills its rows and their sizes from a thread of its
  // own, a batch at a time; one fit follows each turn of the event loop that
  // brought some.
  const QAbstractItemModel* model = view.model();
  connect(model, &QAbstractItemModel::rowsInserted, this, &FileNameDialog::AskToFitColumns);
  connect(model, &QAbstractItemModel::dataChanged, this, &FileNameDialog::AskToFitColumns);
  connect(model, &QAbstractItemModel::layoutChanged, this, &FileNameDialog::AskToFitColumns);
  connect(model, &QAbstractItemModel::modelReset, this, &FileNameDialog::AskToFitColumns);
}

void FileNameDialog::AskToFitColumns() {
  if (fitAsked_) return;
  fitAsked_ = true;
  QMetaObject::invokeMethod(this, &FileNameDialog::FitColumns, Qt::QueuedConnection);
}

void FileNameDialog::FitColumns() {
  fitAsked_ = false;
  auto* view = findChild<QTreeView*>(QStringLiteral("treeView"));
  if (view == nullptr || view->model() == nullptr) return;
  QHeaderView* header = view->header();
  // A column only grows, so that one the user widened stays so; a very long
  // file name is still shortened in the middle, as Qt does, rather than
  // pushing the other columns out of sight.
  const int longestName = view->fontMetrics().averageCharWidth() * 48;
  const auto* rows = static_cast<const QAbstractItemView*>(view);
  int total = 0;
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column)) continue;
    int needed = std::max(rows->sizeHintForColumn(column), header->sectionSizeHint(column));
    if (column == 0) needed = std::min(needed, longestName);
    if (header->sectionSize(column) < needed) header->resizeSection(column, needed);
    total += header->sectionSize(column);
  }
  if (sized_ || view->model()->rowCount(view->rootIndex()) == 0) return;
  sized_ = true;
  // Once, for the first rows: the dialog grows until the columns fit beside a
  // scroll bar; the user's own sizing is left alone after that.
  const int shown =
      view->viewport()->width() -
      (view->verticalScrollBar()->isVisible() ? 0 : view->verticalScrollBar()->sizeHint().width());
  const int missing = total - shown;
  if (missing <= 0) return;
  QSize wanted(width() + missing, height());
  if (const QScreen* shownOn = screen(); shownOn != nullptr) {
    const QRect room = shownOn->availableGeometry();
    const QMargins frame(geometry().left() - frameGeometry().left(),
                         geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    wanted = wanted.boundedTo(room.size().shrunkBy(frame));
    resize(wanted);
    // Kept on the screen as it grows to the right.
    QRect place = frameGeometry();
    if (place.right() > room.right()) place.moveRight(room.right());
    if (place.left() < room.left()) place.moveLeft(room.left());
    if (place.topLeft() != frameGeometry().topLeft()) move(place.topLeft());
    return;
  }
  resize(wanted);
}

}  // namespace vorix
