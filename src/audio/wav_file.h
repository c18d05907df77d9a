#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "synth/status.h"

namespace vorix {

// Writes the samples as a RIFF WAVE file: PCM, 16 bits, mono, SampleRate
// samples per second. The file is replaced as a file set of its own (see
// files/file_set.h): written aside and renamed into place, so it is either
// replaced whole or left as it was; a replaced file keeps its permission
// bits. Anything at the path other than a regular file (a folder, a device)
// is refused, never replaced, and so is a read-only file. A failure names the
// file and the system's reason.
Status WriteWavFile(const std::filesystem::path& file, std::span<const std::int16_t> samples);

// Writes the same WAV straight to the path, creating the file or cutting an
// old one to nothing: no file beside it, no rename, no check of what stood
// there. For a path a file set has put aside. A failure names the path.
Status WriteWavFileDirectly(const std::filesystem::path& file,
                            std::span<const std::int16_t> samples);

}  // namespace vorix
