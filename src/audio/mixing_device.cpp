#include "audio/mixing_device.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "audio/memory_voice_buffer.h"

namespace vorix {
namespace {

// A voice plays a copy of its samples as they are when it starts, so that
// writing it while it sounds changes the next playing, not this one.
class MixingVoice final : public MemoryVoiceBuffer {
 public:
  MixingVoice(std::shared_ptr<MixingStream> stream, std::uint64_t id)
      : stream_(std::move(stream)), id_(id) {}
  MixingVoice(const MixingVoice&) = delete;
  MixingVoice& operator=(const MixingVoice&) = delete;
  ~MixingVoice() override { stream_->mixer().Stop(id_); }

  Status Play() override {
    const VoiceMixer::Start start = Starting();
    return stream_->mixer().StartTogether({&start, 1});
  }
  Status Stop() override {
    stream_->mixer().Stop(id_);
    return Status::Ok();
  }

  VoiceMixer::Start Starting() const {
    const std::span<const std::int16_t> samples = Samples();
    return {.voice = id_,
            .samples =
                std::make_shared<const std::vector<std::int16_t>>(samples.begin(), samples.end())};
  }
  const MixingStream* stream() const { return stream_.get(); }

 private:
  std::shared_ptr<MixingStream> stream_;
  std::uint64_t id_;
};

class MixingDevice final : public AudioDevice {
 public:
  explicit MixingDevice(std::shared_ptr<MixingStream> stream) : stream_(std::move(stream)) {}

  // The server mixes for every program alike; there is nothing to tie to a
  // window.
  Status SetCooperativeLevel() override { return Status::Ok(); }
  Status CreateSoundBuffer(const VoiceBufferDescription& description,
                           std::unique_ptr<VoiceBuffer>& buffer) override {
    if (Status status = CheckVoiceBufferDescription(description); !status) return status;
    buffer = std::make_unique<MixingVoice>(stream_, nextVoice_++);
    return Status::Ok();
  }
  Status StartTogether(std::span<VoiceBuffer* const> voices) override {
    std::vector<VoiceMixer::Start> starts;
    for (VoiceBuffer* voice : voices) {
      const auto* ours = dynamic_cast<const MixingVoice*>(voice);
      // A voice of another device sounds on that device, in turn.
      if (ours == nullptr || ours->stream() != stream_.get()) {
        return AudioDevice::StartTogether(voices);
      }
      starts.push_back(ours->Starting());
    }
    return stream_->mixer().StartTogether(starts);
  }
  Status Connection() const override { return stream_->Connection(); }
  std::string TakeLatencyChange() override { return stream_->TakeLatencyChange(); }

 private:
  std::shared_ptr<MixingStream> stream_;
  std::uint64_t nextVoice_ = 1;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeMixingDevice(std::shared_ptr<MixingStream> stream) {
  return std::make_unique<MixingDevice>(std::move(stream));
}

}  // namespace vorix
