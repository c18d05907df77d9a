#pragma once

#include <filesystem>
#include <span>

#include "session/session.h"

namespace vorix {

// The preset files named on the command line. Called once the main window is
// shown (posted to the event loop after show), so that the note, the panels
// and any message come over the window. The last file is opened as Open
// Preset opens the file chosen in its dialog: its settings are set, its
// panels open, its note plays, and the next preset dialog starts from it. A
// file that cannot be read is told as Open Preset tells it, and the settings
// stay as they were. When more files are named, the user is told once which
// were not opened: the first few by name (a long one by its end), then how
// many more, so that the notice fits the screen however many there are. Everything is told through
// the session, in the window and on the error stream.
void OpenPresetsAtStart(Session& session, std::span<const std::filesystem::path> files);

}  // namespace vorix
