#pragma once

#include <filesystem>
#include <optional>

#include "audio/sound_export.h"
#include "synth/settings.h"

namespace vorix {

// One note to make without a window, and where to put it: every setting as
// the windows would hold it before the note is made, with a check box at 1
// for on and 0 for off, plus what is not a setting.
struct RenderRequest {
  SettingValues settings = StartValues();  // every setting, by SettingId
  std::optional<int> keyCode;              // a letter key pressed instead of moving the tone slider
  std::filesystem::path outDir;            // empty: the current folder
  std::optional<std::filesystem::path> mixFile;  // not inside outDir unless it says so
  ExportForm form;                               // the files' format and rate
};

}  // namespace vorix
