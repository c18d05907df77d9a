#include "presets/preset_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <string>

#include "presets/preset_file.h"

namespace vorix {

Status WritePreset(const std::filesystem::path& file, const PresetRecord& record) {
  const auto failure = [&file](const std::string& reason) {
    return Status::Error("cannot write " + file.string() + ": " + reason);
  };
  const QString name = QFile::decodeName(file.c_str());
  // A device or a pipe would be replaced by a plain file; a folder cannot be.
  const QFileInfo existing(name);
  if (existing.isDir()) return failure(std::strerror(EISDIR));
  if (existing.exists() && !existing.isFile()) return failure("not a regular file");

  QSaveFile out(name);
  if (!out.open(QIODevice::WriteOnly)) return failure(out.errorString().toStdString());
  const std::string text = PresetText(record);
  const auto size = static_cast<qint64>(text.size());
  // A write cut short can still let commit() succeed, so each step is
  // checked. Qt words some system errors as "Unknown error"; errno still
  // holds the cause.
  errno = 0;
  if (out.write(text.data(), size) != size || !out.flush()) {
    const int error = errno;
    std::string reason = error != 0 ? std::strerror(error) : out.errorString().toStdString();
    out.cancelWriting();
    (void)out.commit();
    return failure(reason);
  }
  if (!out.commit()) return failure(out.errorString().toStdString());
  return Status::Ok();
}

}  // namespace vorix
