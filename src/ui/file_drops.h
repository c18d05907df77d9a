#pragma once

#include <QObject>
#include <filesystem>
#include <functional>

class QWidget;

namespace vorix {

// Takes files dropped on the windows it watches: a drag that carries a local
// file is accepted anywhere on such a window, and its drop hands the first
// local file on. What the file is, and whether it is any use, is for the
// receiver to find out, as it would for a file chosen in a dialog.
class FileDrops final : public QObject {
  Q_OBJECT

 public:
  explicit FileDrops(std::function<void(const std::filesystem::path&)> dropped,
                     QObject* parent = nullptr);

  // From now on, files may be dropped on this window.
  void Watch(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const std::filesystem::path&)> dropped_;
};

}  // namespace vorix
