#include "ui/file_drops.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <optional>

namespace vorix {
namespace {

std::optional<std::filesystem::path> FirstLocalFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return std::filesystem::path(url.toLocalFile().toStdString());
  }
  return std::nullopt;
}

}  // namespace

FileDrops::FileDrops(std::function<void(const std::filesystem::path&)> dropped, QObject* parent)
    : QObject(parent), dropped_(std::move(dropped)) {}

void FileDrops::Watch(QWidget& window) {
  // The window's own controls take no drops, so every drag over them comes
  // to the window.
  window.setAcceptDrops(true);
  window.installEventFilter(this);
}

bool FileDrops::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (FirstLocalFile(drag->mimeData())) {
        drag->acceptProposedAction();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::optional<std::filesystem::path> file = FirstLocalFile(drop->mimeData());
      if (!file) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      // The drag's source waits for the drop to end; the file opens once it
      // has, as its questions and messages may wait for the user.
      QMetaObject::invokeMethod(
          this, [this, path = *file] { dropped_(path); }, Qt::QueuedConnection);
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace vorix
