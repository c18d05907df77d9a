#include "audio/sound_device.h"

#include <string>

namespace vorix {

std::filesystem::path VoiceFileName(int osc) {
  return "osc" + std::to_string(osc + 1) + ".wav";
}

Status SoundDevice::Initialisesound() {
  std::unique_ptr<AudioDevice> device;
  if (Status status = output_.OpenDefaultDevice(device); !status) return status;
  device_ = std::move(device);
  if (Status status = device_->SetCooperativeLevel(); !status) return status;
  description_ = kVoiceBufferDescription;
  return RenewVoiceBuffers();
}

Status SoundDevice::RenewVoiceBuffers() {
  if (!device_) return Status::Error("no sound device is open");
  for (auto& voice : voices_) {
    std::unique_ptr<VoiceBuffer> buffer;
    if (Status status = device_->CreateSoundBuffer(description_, buffer); !status) return status;
    voice = std::move(buffer);  // releases the previous buffer, which falls silent
  }
  return Status::Ok();
}

Status SoundDevice::FillVoiceBuffers(const Sounds& sounds) {
  if (sounds.noteLength < 0 || static_cast<std::size_t>(sounds.noteLength) > kVoiceBufferSamples) {
    return Status::Error("the note length " + std::to_string(sounds.noteLength) +
                         " does not fit the voice buffers");
  }
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    if (!voices_[osc]) return Status::Error("no voice buffer to write");
    const std::span<const std::int16_t> note(sounds.sampleBuffers[osc].data(),
                                             static_cast<std::size_t>(sounds.noteLength));
    if (Status status = voices_[osc]->WriteBuffer(0, note); !status) return status;
  }
  return Status::Ok();
}

Status SoundDevice::StopVoices() {
  for (auto& voice : voices_) {
    if (!voice) return Status::Error("no voice buffer to stop");
    if (Status status = voice->Stop(); !status) return status;
  }
  return Status::Ok();
}

Status SoundDevice::PlaySwitchedOn(const Patch& patch) {
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    if (!patch.OscillatorOn(osc)) continue;
    if (!voices_[osc]) return Status::Error("no voice buffer to play");
    if (Status status = voices_[osc]->Play(); !status) return status;
  }
  return Status::Ok();
}

Status SoundDevice::SaveSwitchedOn(const Patch& patch, const std::filesystem::path& folder) {
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    if (!patch.OscillatorOn(osc)) continue;
    if (!voices_[osc]) return Status::Error("no voice buffer to save");
    if (Status status = voices_[osc]->SaveToFile(folder / VoiceFileName(osc)); !status) {
      return status;
    }
  }
  return Status::Ok();
}

bool SoundDevice::SoundIsOff() const {
  return device_ && device_->IsSilent();
}

}  // namespace vorix
