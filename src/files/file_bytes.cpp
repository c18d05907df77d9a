/*
 * Writes bytes to a path with plain system calls, looping until all are taken, and wraps that
 * write as a callback.
 */
#include "files/file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "files/write_failure.h"

namespace vorix {

Status WriteFileBytes(const std::filesystem::path& file, std::string_view bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return CannotWrite(file, errno);
  Status status = Status::Ok();
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // Interrupted before any byte was taken, so the same bytes are offered again.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      status = CannotWrite(file, errno);
      break;
    }
    if (written == 0) {
      status = CannotWrite(file, "the file came out short");
      break;
    }
    // A write may take only part: with 4 of 10 bytes taken, the next round offers the other 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd) != 0 && status) status = CannotWrite(file, errno);
  return status;
}

FileWriter BytesWriter(std::string bytes) {
  // The closure owns the bytes, so it can run after the caller's string is gone.
  return [bytes = std::move(bytes)](const std::filesystem::path& aside) {
    return WriteFileBytes(aside, bytes);
  };
}

}  // namespace vorix
