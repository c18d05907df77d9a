#pragma once

#include <filesystem>
#include <string>

#include "synth/status.h"

namespace vorix {

// "cannot write <file>: <reason>", the file named as the caller gave it.
Status CannotWrite(const std::filesystem::path& file, const std::string& reason);
// The same with the system's reason for an errno value.
Status CannotWrite(const std::filesystem::path& file, int error);

}  // namespace vorix
