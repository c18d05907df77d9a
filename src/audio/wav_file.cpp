#include "audio/wav_file.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_set.h"
#include "files/write_failure.h"
#include "synth/sample_rate.h"

namespace vorix {
namespace {

Status WriteSamples(const std::filesystem::path& file, int fd,
                    std::span<const std::int16_t> samples) {
  SF_INFO info{};
  info.samplerate = SampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  errno = 0;
  SNDFILE* sound = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
  if (sound == nullptr) {
    return errno != 0 ? CannotWrite(file, errno) : CannotWrite(file, sf_strerror(nullptr));
  }
  const auto frames = static_cast<sf_count_t>(samples.size());
  errno = 0;
  const sf_count_t written = sf_writef_short(sound, samples.data(), frames);
  // libsndfile words system errors its own way; errno still holds the cause.
  const int writeError = errno;
  Status status = Status::Ok();
  if (written != frames || sf_error(sound) != SF_ERR_NO_ERROR) {
    status =
        writeError != 0 ? CannotWrite(file, writeError) : CannotWrite(file, sf_strerror(sound));
  }
  errno = 0;
  // Closing rewrites the header with the final chunk sizes.
  if (sf_close(sound) != 0 && status) {
    status =
        errno != 0 ? CannotWrite(file, errno) : CannotWrite(file, "the WAV header was not written");
  }
  if (!status) return status;

  struct stat writtenStat {};
  if (::fstat(fd, &writtenStat) != 0) return CannotWrite(file, errno);
  // A write cut short without an error would otherwise go unnoticed; the
  // canonical header of a 16-bit PCM file takes 44 bytes.
  constexpr off_t kHeaderBytes = 44;
  if (writtenStat.st_size < kHeaderBytes + static_cast<off_t>(samples.size_bytes())) {
    return CannotWrite(file, "the file came out short");
  }
  return Status::Ok();
}

}  // namespace

Status WriteWavFile(const std::filesystem::path& file, std::span<const std::int16_t> samples) {
  return ReplaceFile(file, [samples](const std::filesystem::path& aside) {
    return WriteWavFileDirectly(aside, samples);
  });
}

Status WriteWavFileDirectly(const std::filesystem::path& file,
                            std::span<const std::int16_t> samples) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return CannotWrite(file, errno);
  Status status = WriteSamples(file, fd, samples);
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd) != 0 && status) status = CannotWrite(file, errno);
  return status;
}

}  // namespace vorix
