#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "files/file_set.h"
#include "synth/status.h"

namespace vorix {

// Writes the bytes as the whole content of the file at the path itself,
// creating it or cutting an old one to nothing first: no temporary file, no
// rename. Meant for the aside path of a FileSet, which is private already. A
// failure names the path and the system's reason.
Status WriteFileBytes(const std::filesystem::path& file, std::string_view bytes);

// The writer of a FileSet that writes these bytes, with WriteFileBytes, as
// a file's whole new content.
FileWriter BytesWriter(std::string bytes);

}  // namespace vorix
