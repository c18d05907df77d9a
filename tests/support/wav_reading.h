#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorix::testing {

// A file's bytes, or an empty string when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);

// The little-endian unsigned value of `size` bytes at `at`.
std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int size);

// The parts of a WAV file the tests look at, read chunk by chunk.
struct WavFile {
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSec = 0;
  std::uint32_t avgBytesPerSec = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
  std::vector<std::int16_t> samples;
};

// Nothing when the file is not a well-formed RIFF WAVE file with a format and
// a data chunk.
std::optional<WavFile> ReadWav(const std::filesystem::path& file);

}  // namespace vorix::testing
