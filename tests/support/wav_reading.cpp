/*
 * Loads a file whole into a string and picks a WAV file apart from it. ReadWav checks the outer
 * RIFF header, then walks the chunks, taking every number through LittleEndian; it gives a result
 * only if both a format and a data chunk turned up.
 */
#include "wav_reading.h"

#include <fstream>
#include <iterator>

namespace vorix::testing {

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int k = size - 1; k >= 0; --k) {
    // The cast keeps a byte of 0x80 or more from being sign-extended over the bytes above it; the
    // bytes 34 12 give 0x1234.
    value = (value << 8) | static_cast<unsigned char>(bytes.at(at + k));
  }
  return value;
}

std::optional<WavFile> ReadWav(const std::filesystem::path& file) {
  const std::string bytes = ReadBytes(file);
  // The length test comes first so that the header reads stay inside the string; a 48-byte file
  // must state 40.
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0 ||
      LittleEndian(bytes, 4, 4) != bytes.size() - 8) {
    return std::nullopt;
  }
  WavFile wav;
  bool haveFormat = false;
  bool haveData = false;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const std::size_t size = LittleEndian(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    if (body + size > bytes.size()) return std::nullopt;
    if (id == "fmt ") {
      wav.formatTag = static_cast<std::uint16_t>(LittleEndian(bytes, body, 2));
      wav.channels = static_cast<std::uint16_t>(LittleEndian(bytes, body + 2, 2));
      wav.samplesPerSec = LittleEndian(bytes, body + 4, 4);
      wav.avgBytesPerSec = LittleEndian(bytes, body + 8, 4);
      wav.blockAlign = static_cast<std::uint16_t>(LittleEndian(bytes, body + 12, 2));
      wav.bitsPerSample = static_cast<std::uint16_t>(LittleEndian(bytes, body + 14, 2));
      haveFormat = true;
    } else if (id == "data") {
      // A lone last byte is left out: a size of 5 gives two samples.
      for (std::size_t k = 0; k + 1 < size; k += 2) {
        wav.samples.push_back(static_cast<std::int16_t>(LittleEndian(bytes, body + k, 2)));
      }
      haveData = true;
    }
    at = body + size + size % 2;  // chunks are padded to an even size
  }
  if (!haveFormat || !haveData) return std::nullopt;
  return wav;
}

}  // namespace vorix::testing
