#pragma once

#include <QDateTime>
#include <QString>
#include <filesystem>

namespace vorix {

// The desktop's list of recently used files, which file choosers and file
// managers show: the freedesktop bookmark file "recently-used.xbel" in the
// user's data folder. Qt has no interface for it on Linux.
QString DesktopRecentFilesPath();

// Adds the file to that list as this program's use of it at the time given,
// or marks it used again: every entry already there, other programs' among
// them, is kept as it was, and the list is replaced whole or not at all. A
// list that cannot be read as one is left alone. True when the list holds the
// file now.
bool AddToDesktopRecentFiles(const QString& list, const std::filesystem::path& file,
                             const QString& application, const QString& exec,
                             const QDateTime& when);

}  // namespace vorix
