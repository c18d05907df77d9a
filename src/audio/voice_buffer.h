#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "synth/sample_rate.h"
#include "synth/status.h"

namespace vorix {

// The format every voice buffer is made in: 16-bit mono PCM at 44,100 samples
// per second.
struct WaveFormat {
  std::uint16_t formatTag;  // 1: PCM
  std::uint16_t channels;
  std::uint32_t samplesPerSec;
  std::uint32_t avgBytesPerSec;
  std::uint16_t blockAlign;
  std::uint16_t bitsPerSample;
  std::uint16_t extraSize;  // extra format bytes
  friend bool operator==(const WaveFormat&, const WaveFormat&) = default;
};

struct VoiceBufferDescription {
  std::uint32_t flags;  // no control, focus or location flags
  std::uint32_t bufferBytes;
  WaveFormat format;
  friend bool operator==(const VoiceBufferDescription&, const VoiceBufferDescription&) = default;
};

// 16-bit mono: two bytes a sample.
inline constexpr std::uint32_t kVoiceBytesPerSecond = 2 * SampleRate;
inline constexpr VoiceBufferDescription kVoiceBufferDescription = {
    .flags = 0,
    .bufferBytes = kVoiceBytesPerSecond,  // one second
    .format = {.formatTag = 1,
               .channels = 1,
               .samplesPerSec = SampleRate,
               .avgBytesPerSec = kVoiceBytesPerSecond,
               .blockAlign = 2,
               .bitsPerSample = 16,
               .extraSize = 0},
};
inline constexpr std::size_t kVoiceBufferSamples = kVoiceBufferDescription.bufferBytes / 2;

// One oscillator's voice on the sound output: a one-second buffer of samples
// that can be written, played once from its start, stopped and saved as a
// WAV file. Every call reports success or failure.
class VoiceBuffer {
 public:
  virtual ~VoiceBuffer() = default;

  // Writes samples at a byte offset from the buffer's start; the rest of the
  // buffer keeps what it held. Allowed while the voice sounds.
  virtual Status WriteBuffer(std::size_t offsetBytes, std::span<const std::int16_t> samples) = 0;
  // Starts playback of the whole buffer, once, not looping.
  virtual Status Play() = 0;
  virtual Status Stop() = 0;
  // Saves the whole buffer as a RIFF WAVE file at the path, which the caller
  // has set aside for it (see files/file_set.h); the caller puts it in place.
  virtual Status SaveToFile(const std::filesystem::path& file) = 0;
  // The buffer's samples, as playing it would sound.
  virtual std::span<const std::int16_t> Samples() const = 0;
};

// An opened output device, on which voice buffers are made.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Ties the device to the program's window; a step that has nothing to do on
  // outputs that mix for every program alike.
  virtual Status SetCooperativeLevel() = 0;
  // A new, stopped buffer holding silence.
  virtual Status CreateSoundBuffer(const VoiceBufferDescription& description,
                                   std::unique_ptr<VoiceBuffer>& buffer) = 0;
  // True for an output that plays nothing (no sound device could be opened).
  virtual bool IsSilent() const { return false; }
  // Starts the voices, all made on this device, so that they sound as their
  // sample-aligned sum: an output that mixes in steps starts them in the same
  // step. This default starts them one after the other, in order, and stops
  // at the first failure.
  virtual Status StartTogether(std::span<VoiceBuffer* const> voices) {
    for (VoiceBuffer* voice : voices) {
      if (Status status = voice->Play(); !status) return status;
    }
    return Status::Ok();
  }
  // Whether what the device plays reaches a listener: a failure says why not,
  // for a device lost since it was opened (a sound server that went away) or
  // one standing in for an output that could not be opened. Asking costs
  // next to nothing and changes nothing.
  virtual Status Connection() const { return Status::Ok(); }
  // True for a device that stands in for an output that could not be opened
  // (its Connection says why): it was not lost, so it is not opened again at
  // once; its output's better outputs are tried again when the output says
  // (AudioOutput::OpenBetterDevice).
  virtual bool StandsIn() const { return false; }
  // An output that adapts its buffering to the machine: what it took since
  // the last call, in words with the new figure, for the error stream; empty
  // when the buffering stayed as it was.
  virtual std::string TakeLatencyChange() { return {}; }
};

// The platform's sound output: opens the default output device.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // A failure is OutputOpenFailure's.
  virtual Status OpenDefaultDevice(std::unique_ptr<AudioDevice>& device) = 0;
  // An output that chooses among several and took a lesser one because a
  // better one did not open: a device on a better one, where one is due to
  // be tried (see RetryBackoff) and opens. `device` stays empty otherwise,
  // and the device open now stays in use. An output of one kind has no better
  // one to offer.
  virtual void OpenBetterDevice(std::unique_ptr<AudioDevice>& device) { device.reset(); }
};

// Every output's failure to open, for the reason given: "cannot open the
// sound output: " and the reason, a failure of the sound output whose reason
// can be told without those opening words.
inline Status OutputOpenFailure(std::string_view reason) {
  return Status::Error(Status::Part::SoundOutput, "cannot open the sound output", reason);
}

}  // namespace vorix
