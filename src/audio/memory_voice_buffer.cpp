/*
 * Keeps a voice's samples in a fixed array, checks each write before copying it in, and saves the
 * whole array as a WAV file.
 */
#include "audio/memory_voice_buffer.h"

#include <algorithm>
#include <string>

#include "audio/wav_file.h"

namespace vorix {

Status MemoryVoiceBuffer::WriteBuffer(std::size_t offsetBytes,
                                      std::span<const std::int16_t> samples) {
  constexpr std::size_t kBytes = kVoiceBufferSamples * sizeof(std::int16_t);
  if (offsetBytes % sizeof(std::int16_t) != 0) {
    return Status::Error("cannot write the voice buffer at the odd byte offset " +
                         std::to_string(offsetBytes));
  }
  // The first test keeps the subtraction from wrapping below zero, and comparing with the room
  // left avoids a sum that could overflow. At byte 88,198 one sample still fits; at 88,200 only an
  // empty write does.
  if (offsetBytes > kBytes || samples.size_bytes() > kBytes - offsetBytes) {
    return Status::Error("cannot write " + std::to_string(samples.size_bytes()) +
                         " bytes at byte " + std::to_string(offsetBytes) +
                         " of a voice buffer of " + std::to_string(kBytes) + " bytes");
  }
  // The offset counts bytes and the array counts samples, so byte 200 is sample 100.
  std::copy(samples.begin(), samples.end(), samples_.begin() + offsetBytes / sizeof(std::int16_t));
  return Status::Ok();
}

Status MemoryVoiceBuffer::SaveToFile(const std::filesystem::path& file) {
  return WriteWavFileDirectly(file, samples_);
}

Status CheckVoiceBufferDescription(const VoiceBufferDescription& description) {
  if (description == kVoiceBufferDescription) return Status::Ok();
  return Status::Error(
      "the sound output makes voice buffers of one second of 16-bit mono samples at 44,100 Hz "
      "only");
}

}  // namespace vorix
