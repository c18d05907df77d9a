/*
 * Both forms build the failure text on one prefix, which Reworded in file_set.cpp matches
 * literally.
 */
#include "files/write_failure.h"

#include <cstring>

namespace vorix {

Status CannotWrite(const std::filesystem::path& file, const std::string& reason) {
  return Status::Error("cannot write " + file.string() + ": " + reason);
}

Status CannotWrite(const std::filesystem::path& file, int error) {
  return CannotWrite(file, std::string(std::strerror(error)));
}

}  // namespace vorix
