#pragma once

#include <filesystem>

#include "presets/preset_record.h"
#include "synth/status.h"

namespace vorix {

// Writes the record's one line to the file, replacing it as a file set of its
// own (see files/file_set.h): the line is written aside, then renamed into
// place, so a failed write leaves the old file as it was. A replaced file
// keeps its permission bits; through a symbolic link the file it names is
// replaced. Anything at the path other than a regular file is refused, and
// so is a read-only file. A failure names the file and the reason.
Status WritePreset(const std::filesystem::path& file, const PresetRecord& record);

}  // namespace vorix
