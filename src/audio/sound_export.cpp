#include "audio/sound_export.h"

#include <fcntl.h>
#include <samplerate.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <string>

#include "audio/wav_file.h"
#include "files/write_failure.h"

namespace vorix {
namespace {

// Full scale of the 16-bit values, so that a float file holds exactly the
// 16-bit value / 32768.
constexpr float kShortScale = 32768.0F;

int SndfileFormat(ExportFormat format) {
  switch (format) {
    case ExportFormat::Wav16:
      return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case ExportFormat::Wav24:
      return SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    case ExportFormat::WavFloat:
      return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    case ExportFormat::Flac16:
      return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case ExportFormat::Flac24:
      return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    case ExportFormat::Ogg:
      return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  }
  return 0;
}

bool IsInteger(ExportFormat format) {
  return format != ExportFormat::WavFloat && format != ExportFormat::Ogg;
}

std::vector<float> Scaled(std::span<const std::int16_t> samples) {
  std::vector<float> scaled(samples.size());
  for (std::size_t k = 0; k < samples.size(); ++k) {
    scaled[k] = static_cast<float>(samples[k]) / kShortScale;
  }
  return scaled;
}

// The error of a libsndfile call: the system's reason where errno holds one,
// libsndfile's words otherwise.
Status SndfileFailure(const std::filesystem::path& file, int error, SNDFILE* sound) {
  return error != 0 ? CannotWrite(file, error) : CannotWrite(file, sf_strerror(sound));
}

// An Ogg Vorbis file is encoded in memory and then written out: libsndfile's
// encoder does not free its state when a write to the file fails.
struct MemoryFile {
  std::vector<char> bytes;
  sf_count_t at = 0;
};

MemoryFile& Memory(void* data) {
  return *static_cast<MemoryFile*>(data);
}

SF_VIRTUAL_IO MemoryIo() {
  SF_VIRTUAL_IO io{};
  io.get_filelen = [](void* data) { return static_cast<sf_count_t>(Memory(data).bytes.size()); };
  io.seek = [](sf_count_t offset, int whence, void* data) {
    MemoryFile& memory = Memory(data);
    const auto size = static_cast<sf_count_t>(memory.bytes.size());
    const sf_count_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? memory.at : size;
    memory.at = std::max<sf_count_t>(0, from + offset);
    return memory.at;
  };
  io.read = [](void* out, sf_count_t count, void* data) {
    MemoryFile& memory = Memory(data);
    const auto size = static_cast<sf_count_t>(memory.bytes.size());
    const sf_count_t taken = std::clamp<sf_count_t>(size - memory.at, 0, count);
    std::copy_n(memory.bytes.begin() + memory.at, taken, static_cast<char*>(out));
    memory.at += taken;
    return taken;
  };
  io.write = [](const void* in, sf_count_t count, void* data) {
    MemoryFile& memory = Memory(data);
    const auto end = static_cast<std::size_t>(memory.at + count);
    if (memory.bytes.size() < end) memory.bytes.resize(end);
    const char* const from = static_cast<const char*>(in);
    std::copy(from, from + count, memory.bytes.begin() + memory.at);
    memory.at += count;
    return count;
  };
  io.tell = [](void* data) { return Memory(data).at; };
  return io;
}

// Writes every byte, however many calls it takes.
Status WriteAll(const std::filesystem::path& file, int fd, const std::vector<char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return CannotWrite(file, errno);
    if (written == 0) return CannotWrite(file, "the file came out short");
    done += static_cast<std::size_t>(written);
  }
  return Status::Ok();
}

struct SndfileCloser {
  void operator()(SNDFILE* sound) const { sf_close(sound); }
};

Status WriteFrames(const std::filesystem::path& file, int fd, std::span<const std::int16_t> samples,
                   const ExportForm& form) {
  SF_INFO info{};
  info.samplerate = form.rate;
  info.channels = 1;
  info.format = SndfileFormat(form.format);
  const bool inMemory = form.format == ExportFormat::Ogg;
  MemoryFile memory;
  SF_VIRTUAL_IO memoryIo = MemoryIo();
  errno = 0;
  SNDFILE* opened = inMemory ? sf_open_virtual(&memoryIo, SFM_WRITE, &info, &memory)
                             : sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
  if (opened == nullptr) return SndfileFailure(file, errno, nullptr);
  std::unique_ptr<SNDFILE, SndfileCloser> sound(opened);

  errno = 0;
  sf_count_t frames = 0;
  sf_count_t written = 0;
  if (form.rate == SampleRate && IsInteger(form.format)) {
    // The values as they are: libsndfile widens them without rounding.
    frames = static_cast<sf_count_t>(samples.size());
    written = sf_writef_short(sound.get(), samples.data(), frames);
  } else if (form.rate == SampleRate) {
    // libsndfile would store 16-bit values in a float file unscaled.
    const std::vector<float> scaled = Scaled(samples);
    frames = static_cast<sf_count_t>(scaled.size());
    written = sf_writef_float(sound.get(), scaled.data(), frames);
  } else {
    const std::vector<float> converted = ConvertRate(samples, form.rate);
    // The converter's ringing may pass full scale; an integer file would
    // wrap around there.
    sf_command(sound.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    frames = static_cast<sf_count_t>(converted.size());
    written = sf_writef_float(sound.get(), converted.data(), frames);
  }
  const int writeError = errno;
  if (written != frames || sf_error(sound.get()) != SF_ERR_NO_ERROR) {
    return SndfileFailure(file, writeError, sound.get());
  }
  errno = 0;
  // Closing writes the header's sizes and, for FLAC and Vorbis, the last
  // blocks the encoder still holds.
  if (sf_close(sound.release()) != 0) {
    return errno != 0 ? CannotWrite(file, errno) : CannotWrite(file, "the file was not finished");
  }
  return inMemory ? WriteAll(file, fd, memory.bytes) : Status::Ok();
}

}  // namespace

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
  for (const ExportFormatName& entry : kExportFormats) {
    if (entry.name == name) return entry.format;
  }
  return std::nullopt;
}

std::string_view ExportExtension(ExportFormat format) {
  for (const ExportFormatName& entry : kExportFormats) {
    if (entry.format == format) return entry.extension;
  }
  return ".wav";
}

bool IsExportRate(int rate) {
  for (int known : kExportRates) {
    if (known == rate) return true;
  }
  return false;
}

ExportForm ExportFormOfFile(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // By hand rather than tolower, which would follow the locale.
  for (char& letter : extension) {
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  }
  if (extension == ".flac") return {ExportFormat::Flac16, SampleRate};
  if (extension == ".ogg") return {ExportFormat::Ogg, SampleRate};
  return {};
}

std::vector<float> ConvertRate(std::span<const std::int16_t> samples, int rate) {
  std::vector<float> in = Scaled(samples);
  const double ratio = static_cast<double>(rate) / SampleRate;
  // Room for the whole note and the converter's tail.
  std::vector<float> out(
      static_cast<std::size_t>(std::ceil(static_cast<double>(in.size()) * ratio)) + 64);
  SRC_DATA data{};
  data.data_in = in.data();
  data.input_frames = static_cast<long>(in.size());
  data.data_out = out.data();
  data.output_frames = static_cast<long>(out.size());
  data.src_ratio = ratio;
  data.end_of_input = 1;
  // One call with the end of the input given converts and flushes it all;
  // src_simple can fail only on bad arguments, which these are not.
  if (src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 1) != 0) return {};
  out.resize(static_cast<std::size_t>(data.output_frames_gen));
  return out;
}

Status WriteSoundFileDirectly(const std::filesystem::path& file,
                              std::span<const std::int16_t> samples, const ExportForm& form) {
  if (form.IsPlainWav()) return WriteWavFileDirectly(file, samples);
  if (!IsExportRate(form.rate)) return CannotWrite(file, "no such sample rate");
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return CannotWrite(file, errno);
  Status status = WriteFrames(file, fd, samples, form);
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd) != 0 && status) status = CannotWrite(file, errno);
  return status;
}

}  // namespace vorix
