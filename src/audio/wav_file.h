#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "synth/status.h"

namespace vorix {

// Writes the samples as a RIFF WAVE file: PCM, 16 bits, mono, 44,100 samples
// per second. The file is written beside the target under a temporary name and
// renamed into place, so the target is either replaced whole or left as it
// was; a replaced file keeps its permission bits. Anything at the path other
// than a regular file (a folder, a device) is refused, never replaced. A
// failure names the file and the system's reason.
Status WriteWavFile(const std::filesystem::path& file, std::span<const std::int16_t> samples);

}  // namespace vorix
