#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>

#include "audio/voice_buffer.h"
#include "synth/patch.h"
#include "synth/program_state.h"
#include "synth/status.h"

namespace vorix {

// The program's one sound device and its three voice buffers, indexed 0..2
// for oscillators 1..3. Every operation stops at the first call into the
// output that fails and returns that failure; nothing is retried or undone.
class SoundDevice {
 public:
  explicit SoundDevice(AudioOutput& output) : output_(output) {}

  // Opens the default device afresh (releasing the previous one), sets the
  // cooperative level and creates three new voice buffers.
  Status Initialisesound();
  // Replaces the three voice buffers by new ones on the open device.
  Status RenewVoiceBuffers();
  // Writes samples 0..noteLength-1 of each sample buffer into its voice
  // buffer, from offset 0.
  Status FillVoiceBuffers(const Sounds& sounds);
  // Stops voice 0, 1, 2.
  Status StopVoices();

  // Starts the voices of the switched-on oscillators, 0, 1, 2 in turn.
  Status PlaySwitchedOn(const Patch& patch);
  // Saves the voices of the switched-on oscillators as osc1.wav..osc3.wav in
  // the given folder, and their mix (MixVoices) as the mix file when one is
  // given, all together or not at all (see files/file_set.h): every file's
  // place is checked first, then each voice saves itself, in oscillator
  // order, to the path set aside for its file, then the mix is written, and
  // only then do the files replace the old ones. Any failure leaves every old
  // file exactly as it was.
  Status SaveSwitchedOn(const Patch& patch, const std::filesystem::path& folder,
                        const std::optional<std::filesystem::path>& mixFile = std::nullopt);
  // Saves only the mix of the switched-on voices (MixVoices), as the mix
  // file of SaveSwitchedOn is written, replacing the file whole or not at all.
  Status SaveMix(const Patch& patch, const std::filesystem::path& file);

  // True when no real output device could be opened: notes are still made
  // and saved, but nothing can be heard.
  bool SoundIsOff() const;
  // The voice buffer of an oscillator; null until Initialisesound succeeded.
  const VoiceBuffer* Voice(int osc) const { return voices_[osc].get(); }

 private:
  AudioOutput& output_;
  std::unique_ptr<AudioDevice> device_;
  VoiceBufferDescription description_{};
  std::array<std::unique_ptr<VoiceBuffer>, kOscillatorCount> voices_;
};

// The file name an oscillator's voice is saved under: "osc1.wav".."osc3.wav".
std::filesystem::path VoiceFileName(int osc);

}  // namespace vorix
