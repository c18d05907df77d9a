/*
 * Builds voices, devices and outputs on a mixing stream that a given opener function supplies.
 * Each open asks the opener for a stream and wraps it in a new device, and the device and its
 * voices share ownership of that stream. A voice is written to in its own memory; playing it hands
 * a copy of its samples to the stream's mixer, which is told voices apart by number.
 */
#include "audio/mixing_device.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "audio/memory_voice_buffer.h"

namespace vorix {
namespace {

class MixingVoice final : public MemoryVoiceBuffer {
 public:
  MixingVoice(std::shared_ptr<MixingStream> stream, std::uint64_t id)
      : stream_(std::move(stream)), id_(id) {}
  // A copy would carry the same number, and destroying it would stop the original voice.
  MixingVoice(const MixingVoice&) = delete;
  MixingVoice& operator=(const MixingVoice&) = delete;
  // The mixer is given its own copy of the samples, so the end of this buffer alone would not tell
  // it to stop. The voice's share of the stream keeps the mixer there for this call, even after
  // the device is gone.
  ~MixingVoice() override { stream_->mixer().Stop(id_); }

  Status Play() override {
    const VoiceMixer::Start start = Starting();
    // A single voice goes as a span of one, the same way into the mixer as several together.
    return stream_->mixer().StartTogether({&start, 1});
  }
  Status Stop() override {
    stream_->mixer().Stop(id_);
    return Status::Ok();
  }

  // Copies the full second of samples into a vector that is not changed afterwards, so a later
  // WriteBuffer does not alter a start already handed over; it is heard from the next Play.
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

  // The stream mixes for the program alone; there is nothing to tie to a
  // window.
  Status SetCooperativeLevel() override { return Status::Ok(); }
  Status CreateSoundBuffer(const VoiceBufferDescription& description,
                           std::unique_ptr<VoiceBuffer>& buffer) override {
    // Checked first, so a refused description uses up no number and leaves the caller's buffer as
    // it was.
    if (Status status = CheckVoiceBufferDescription(description); !status) return status;
    buffer = std::make_unique<MixingVoice>(stream_, nextVoice_++);
    return Status::Ok();
  }
  Status StartTogether(std::span<VoiceBuffer* const> voices) override {
    std::vector<VoiceMixer::Start> starts;
    for (VoiceBuffer* voice : voices) {
      // The cast gives null for another kind of voice; a voice of this kind on another stream is
      // caught by comparing the streams.
      const auto* mixingVoice = dynamic_cast<const MixingVoice*>(voice);
      // A voice of another device (one opened before this one, on a stream
      // since lost) sounds on that device, in turn.
      if (mixingVoice == nullptr || mixingVoice->stream() != stream_.get()) {
        // The mixer has been given nothing yet at this point, so the voices already gathered are
        // not started twice.
        return AudioDevice::StartTogether(voices);
      }
      starts.push_back(mixingVoice->Starting());
    }
    // All the starts go over in one call, as separate calls could let the mixer run between them.
    return stream_->mixer().StartTogether(starts);
  }
  Status Connection() const override { return stream_->Connection(); }
  std::string TakeLatencyChange() override { return stream_->TakeLatencyChange(); }

 private:
  std::shared_ptr<MixingStream> stream_;
  std::uint64_t nextVoice_ = 1;
};

class MixingOutput final : public AudioOutput {
 public:
  explicit MixingOutput(MixingStreamOpener open) : open_(std::move(open)) {}

  Status OpenDefaultDevice(std::unique_ptr<AudioDevice>& device) override {
    std::shared_ptr<MixingStream> stream;
    // A failed open returns before the caller's device is replaced.
    if (Status status = open_(stream); !status) return status;
    device = MakeMixingDevice(std::move(stream));
    return Status::Ok();
  }

 private:
  MixingStreamOpener open_;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeMixingDevice(std::shared_ptr<MixingStream> stream) {
  return std::make_unique<MixingDevice>(std::move(stream));
}

std::unique_ptr<AudioOutput> MakeMixingOutput(MixingStreamOpener open) {
  return std::make_unique<MixingOutput>(std::move(open));
}

}  // namespace vorix
