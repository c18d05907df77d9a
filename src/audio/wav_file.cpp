#include "audio/wav_file.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "synth/sample_rate.h"

namespace vorix {
namespace {

Status Failure(const std::filesystem::path& file, const std::string& reason) {
  return Status::Error("cannot write " + file.string() + ": " + reason);
}

Status SystemFailure(const std::filesystem::path& file, int error) {
  return Failure(file, std::strerror(error));
}

// The temporary file beside the target; removed again unless it was renamed
// into place, so a failed write leaves nothing behind.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target) {
    std::string name = target.string() + ".XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0) {
      path_ = name;
    } else {
      error_ = errno;
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  int fd() const { return fd_; }
  // Why the file could not be made, when fd() < 0.
  int error() const { return error_; }
  const std::string& path() const { return path_; }

  // Closes the descriptor, reporting errors that only show at close.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }
  void Keep() { path_.clear(); }

 private:
  int fd_ = -1;
  int error_ = 0;
  std::string path_;
};

// A new file gets what open() with 0666 would give it. The umask is read
// without changing it: setting it, even for a moment, would affect files that
// other threads create meanwhile.
mode_t NewFileMode() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0) {
      return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
  }
  return 0644;
}

Status WriteSamples(const std::filesystem::path& file, int fd,
                    std::span<const std::int16_t> samples) {
  SF_INFO info{};
  info.samplerate = SampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  errno = 0;
  SNDFILE* sound = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
  if (sound == nullptr) {
    return errno != 0 ? SystemFailure(file, errno) : Failure(file, sf_strerror(nullptr));
  }
  const auto frames = static_cast<sf_count_t>(samples.size());
  errno = 0;
  const sf_count_t written = sf_writef_short(sound, samples.data(), frames);
  // libsndfile words system errors its own way; errno still holds the cause.
  const int writeError = errno;
  Status status = Status::Ok();
  if (written != frames || sf_error(sound) != SF_ERR_NO_ERROR) {
    status = writeError != 0 ? SystemFailure(file, writeError) : Failure(file, sf_strerror(sound));
  }
  errno = 0;
  // Closing rewrites the header with the final chunk sizes.
  if (sf_close(sound) != 0 && status) {
    status =
        errno != 0 ? SystemFailure(file, errno) : Failure(file, "the WAV header was not written");
  }
  if (!status) return status;

  struct stat writtenStat {};
  if (::fstat(fd, &writtenStat) != 0) return SystemFailure(file, errno);
  // A write cut short without an error would otherwise go unnoticed; the
  // canonical header of a 16-bit PCM file takes 44 bytes.
  constexpr off_t kHeaderBytes = 44;
  if (writtenStat.st_size < kHeaderBytes + static_cast<off_t>(samples.size_bytes())) {
    return Failure(file, "the file came out short");
  }
  return Status::Ok();
}

// Makes the rename durable; a failure here leaves the new file in place.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Status WriteWavFile(const std::filesystem::path& file, std::span<const std::int16_t> samples) {
  // Through a symbolic link the file it names is replaced, not the link.
  std::filesystem::path target = file;
  std::error_code error;
  if (std::filesystem::is_symlink(file, error)) {
    target = std::filesystem::canonical(file, error);
    if (error) return SystemFailure(file, error.value());
  }

  mode_t mode = NewFileMode();
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) return SystemFailure(file, EISDIR);
    if (!S_ISREG(existing.st_mode)) return Failure(file, "not a regular file");
    mode = existing.st_mode & 07777;
  } else if (errno != ENOENT) {
    return SystemFailure(file, errno);
  }

  TemporaryFile temporary(target);
  if (temporary.fd() < 0) return SystemFailure(file, temporary.error());
  if (Status status = WriteSamples(file, temporary.fd(), samples); !status) return status;
  if (::fchmod(temporary.fd(), mode) != 0) return SystemFailure(file, errno);
  if (::fsync(temporary.fd()) != 0) return SystemFailure(file, errno);
  if (temporary.Close() != 0) return SystemFailure(file, errno);
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) return SystemFailure(file, errno);
  temporary.Keep();

  SyncFolder(target.has_parent_path() ? target.parent_path() : std::filesystem::path("."));
  return Status::Ok();
}

}  // namespace vorix
