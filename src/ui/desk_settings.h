#pragma once

#include <QStringList>
#include <filesystem>

namespace vorix {

// How many preset files the right-click menu lists as recent.
inline constexpr int kRecentPresetCount = 8;

// What the right-click menu's own tools keep between runs, beside the file
// dialogs' folder in the user's settings (QSettings under the application's
// organisation and name, in the XDG configuration folder): the preset files
// opened or saved last, newest first, and whether a change plays the note.
// Read at once and written at each change, so that a second program running
// sees the other's files from its next start.
class DeskSettings {
 public:
  DeskSettings();

  const QStringList& RecentPresets() const { return recent_; }
  // The file goes first, once, and the list keeps its bound.
  void AddRecentPreset(const std::filesystem::path& file);

  bool PlayOnChange() const { return playOnChange_; }
  void SetPlayOnChange(bool on);

 private:
  QStringList recent_;
  bool playOnChange_ = false;
};

}  // namespace vorix
