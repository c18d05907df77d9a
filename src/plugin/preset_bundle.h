#pragma once

#include <filesystem>

#include "synth/status.h"

namespace vorix {

// Writes an LV2 preset bundle of the instrument from a preset file, into
// folder/<name>.lv2/ (its manifest and the preset), named after the preset
// file. The file is read as Open Preset reads it, over the start values, and
// a file that cannot be read fails with Open Preset's message, which names
// the file. Both files of
// the bundle are written, or neither.
Status WritePresetBundle(const std::filesystem::path& presetFile,
                         const std::filesystem::path& folder);

// The bundle folder WritePresetBundle writes for a preset file.
std::filesystem::path PresetBundleFolder(const std::filesystem::path& presetFile,
                                         const std::filesystem::path& folder);

}  // namespace vorix
