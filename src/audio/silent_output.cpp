/*
 * Lets the program run with no sound hardware: the output makes a device, the device makes voices,
 * and samples written to a voice stay in memory.
 */
#include "audio/silent_output.h"

#include "audio/memory_voice_buffer.h"

namespace vorix {
namespace {

class SilentVoice final : public MemoryVoiceBuffer {
 public:
  Status Play() override { return Status::Ok(); }
  Status Stop() override { return Status::Ok(); }
};

class SilentDevice final : public AudioDevice {
 public:
  Status SetCooperativeLevel() override { return Status::Ok(); }
  Status CreateSoundBuffer(const VoiceBufferDescription& description,
                           std::unique_ptr<VoiceBuffer>& buffer) override {
    // A refused description leaves `buffer` as it was.
    if (Status status = CheckVoiceBufferDescription(description); !status) return status;
    buffer = std::make_unique<SilentVoice>();
    return Status::Ok();
  }
  // SoundDevice counts this device as not heard, although Connection, left at its default,
  // succeeds.
  bool IsSilent() const override { return true; }
};

class SilentOutput final : public AudioOutput {
 public:
  Status OpenDefaultDevice(std::unique_ptr<AudioDevice>& device) override {
    device = std::make_unique<SilentDevice>();
    return Status::Ok();
  }
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSilentOutput() {
  return std::make_unique<SilentOutput>();
}

}  // namespace vorix
