/*
 * Mirrors two QSettings keys in members: the constructor tidies what it loads without writing it
 * back, and each setter changes its member, then stores it whole.
 */
#include "ui/desk_settings.h"

#include <QSettings>

namespace vorix {
namespace {

const QString kRecentKey = QStringLiteral("Desk/recentPresets");
const QString kPlayOnChangeKey = QStringLiteral("Desk/playOnChange");

}  // namespace

DeskSettings::DeskSettings() {
  const QSettings settings;
  recent_ = settings.value(kRecentKey).toStringList();
  // Stored text may break the list's rules; of repeats, the first and so newest stays.
  recent_.removeAll(QString());
  recent_.removeDuplicates();
  while (recent_.size() > kRecentPresetCount) recent_.removeLast();
  playOnChange_ = settings.value(kPlayOnChangeKey, false).toBool();
}

void DeskSettings::AddRecentPreset(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  // Normalised, /a/../b and /b give one entry; if absolute() fails, the path as given serves.
  const QString name =
      QString::fromStdString((error ? file : absolute).lexically_normal().string());
  recent_.removeAll(name);
  recent_.prepend(name);
  while (recent_.size() > kRecentPresetCount) recent_.removeLast();
  QSettings().setValue(kRecentKey, recent_);
}

void DeskSettings::SetPlayOnChange(bool on) {
  playOnChange_ = on;
  QSettings().setValue(kPlayOnChangeKey, on);
}

}  // namespace vorix
