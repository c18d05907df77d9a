#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "audio/voice_buffer.h"
#include "synth/status.h"

namespace vorix {

// A voice buffer whose one second of samples lives in the program's memory,
// silent when new. Outputs build their voices on it and add Play and Stop.
class MemoryVoiceBuffer : public VoiceBuffer {
 public:
  // An odd offset or a write beyond the buffer's 88,200 bytes is refused and
  // changes nothing.
  Status WriteBuffer(std::size_t offsetBytes, std::span<const std::int16_t> samples) override;
  // Writes the WAV straight to the path: the sound device hands it a path
  // that is already private to this save.
  Status SaveToFile(const std::filesystem::path& file) override;
  std::span<const std::int16_t> Samples() const override { return samples_; }

 private:
  std::array<std::int16_t, kVoiceBufferSamples> samples_{};
};

// Memory voice buffers come in the voice buffer format only; any other
// description is refused.
Status CheckVoiceBufferDescription(const VoiceBufferDescription& description);

}  // namespace vorix
