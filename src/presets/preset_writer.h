#pragma once

#include <filesystem>

#include "presets/preset_record.h"
#include "synth/status.h"

namespace vorix {

// Writes the record's one line to the file. The line goes to a temporary file
// beside it, which then replaces the file, so a failed write leaves the old
// file as it was. Anything at the path other than a regular file is refused.
// A failure names the file and the reason.
Status WritePreset(const std::filesystem::path& file, const PresetRecord& record);

}  // namespace vorix
