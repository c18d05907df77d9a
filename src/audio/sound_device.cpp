#include "audio/sound_device.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "audio/voice_mix.h"
#include "audio/wav_file.h"
#include "files/file_set.h"

namespace vorix {

std::filesystem::path VoiceFileName(int osc) {
  return "osc" + std::to_string(osc + 1) + ".wav";
}

Status SoundDevice::Initialisesound() {
  std::unique_ptr<AudioDevice> device;
  if (Status status = output_.OpenDefaultDevice(device); !status) return status;
  device_ = std::move(device);
  NoteWhetherHeard();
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

Status SoundDevice::SwitchedOn(const Patch& patch, const char* use,
                               std::vector<int>& oscillators) const {
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    if (!patch.OscillatorOn(osc)) continue;
    if (!voices_[osc]) return Status::Error(std::string("no voice buffer to ") + use);
    oscillators.push_back(osc);
  }
  return Status::Ok();
}

Status SoundDevice::PlaySwitchedOn(const Patch& patch) {
  std::vector<int> oscillators;
  if (Status status = SwitchedOn(patch, "play", oscillators); !status) return status;
  if (oscillators.empty()) return Status::Ok();
  std::vector<VoiceBuffer*> started;
  started.reserve(oscillators.size());
  for (int osc : oscillators) started.push_back(voices_[osc].get());
  return device_->StartTogether(started);
}

Status SoundDevice::ReopenIfNotHeard() {
  if (!device_ || device_->Connection()) return Status::Ok();
  NoteWhetherHeard();  // a loss is told with the lost device's reason
  return Initialisesound();
}

void SoundDevice::WatchOutput() {
  if (device_) NoteWhetherHeard();
}

std::vector<OutputChange> SoundDevice::TakeOutputChanges() {
  return std::exchange(changes_, {});
}

Status SoundDevice::Connection() const {
  return device_ ? device_->Connection() : Status::Ok();
}

void SoundDevice::NoteWhetherHeard() {
  if (std::string latency = device_->TakeLatencyChange(); !latency.empty()) {
    changes_.push_back({OutputChange::Kind::Latency, std::move(latency)});
  }
  const Status connection = device_->Connection();
  const bool heard = connection && !device_->IsSilent();
  if (heard_ && *heard_ && !heard) {
    changes_.push_back({OutputChange::Kind::Lost, connection.message()});
  } else if (heard_ && !*heard_ && heard) {
    changes_.push_back({OutputChange::Kind::Back, {}});
  }
  heard_ = heard;
}

Status SoundDevice::SaveSwitchedOn(const Patch& patch, const std::filesystem::path& folder,
                                   const std::optional<std::filesystem::path>& mixFile) {
  std::vector<int> saved;
  if (Status status = SwitchedOn(patch, "save", saved); !status) return status;

  FileSet files;
  for (int osc : saved) {
    if (Status status = files.Add(folder / VoiceFileName(osc)); !status) return status;
  }
  if (mixFile) {
    if (Status status = files.Add(*mixFile); !status) return status;
  }
  for (int osc : saved) {
    VoiceBuffer& voice = *voices_[osc];
    const auto save = [&voice](const std::filesystem::path& aside) {
      return voice.SaveToFile(aside);
    };
    if (Status status = files.Write(folder / VoiceFileName(osc), save); !status) return status;
  }
  if (mixFile) {
    const std::vector<std::int16_t> mix = MixVoices(*this, patch);
    const auto write = [&mix](const std::filesystem::path& aside) {
      return WriteWavFileDirectly(aside, mix);
    };
    if (Status status = files.Write(*mixFile, write); !status) return status;
  }
  return files.Commit();
}

Status SoundDevice::SaveMix(const Patch& patch, const std::filesystem::path& file) {
  std::vector<int> mixed;
  if (Status status = SwitchedOn(patch, "save", mixed); !status) return status;
  return WriteWavFile(file, MixVoices(*this, patch));
}

bool SoundDevice::SoundIsOff() const {
  return device_ && device_->IsSilent();
}

}  // namespace vorix
