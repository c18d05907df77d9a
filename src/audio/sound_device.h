#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/voice_buffer.h"
#include "synth/patch.h"
#include "synth/program_state.h"
#include "synth/status.h"

namespace vorix {

// A change in whether the notes played are heard, for the user to be told.
struct OutputChange {
  // Latency: the output took more buffering, which only the error stream
  // hears of.
  enum class Kind { Lost, Back, Latency };
  Kind kind;
  std::string reason;  // why it was lost, or the new buffering; empty for Back
};

// The program's one sound device and its three voice buffers, indexed 0..2
// for oscillators 1..3. Every operation stops at the first call into the
// output that fails and returns that failure; nothing is retried or undone.
//
// The device keeps track of whether what it plays is heard: a device that
// is lost (its sound server went away) or stands in for one that could not
// be opened is opened afresh before the next note plays, and every change
// between heard and not heard is kept for the user to be told of.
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

  // Starts the voices of the switched-on oscillators, 0, 1, 2 in turn, in
  // one call to the device, which starts them together.
  Status PlaySwitchedOn(const Patch& patch);
  // Before a note is played: when the open device is not heard, because it
  // was lost or stands in for an output that could not be opened, the device
  // is opened again (Initialisesound); otherwise nothing happens. Only a
  // failure of that reopening is returned; one that opens nothing better is
  // no failure.
  Status ReopenIfNotHeard();
  // Looks whether the open device has been lost, without reopening it, so
  // that a loss is noted when it happens rather than at the next note.
  void WatchOutput();
  // The changes between heard and not heard since the last call, oldest
  // first. The state at the first open is no change.
  std::vector<OutputChange> TakeOutputChanges();
  // Why the open device is not heard; success when it is, or when it is
  // silent by its nature (the silent output) rather than by a failure.
  Status Connection() const;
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
  void NoteWhetherHeard();
  // The switched-on oscillators, in order; fails when one of them has no
  // voice buffer for the use named ("play", "save").
  Status SwitchedOn(const Patch& patch, const char* use, std::vector<int>& oscillators) const;

  AudioOutput& output_;
  std::unique_ptr<AudioDevice> device_;
  VoiceBufferDescription description_{};
  std::array<std::unique_ptr<VoiceBuffer>, kOscillatorCount> voices_;
  std::optional<bool> heard_;  // unknown until a device is open
  std::vector<OutputChange> changes_;
};

// The file name an oscillator's voice is saved under: "osc1.wav".."osc3.wav".
std::filesystem::path VoiceFileName(int osc);

}  // namespace vorix
