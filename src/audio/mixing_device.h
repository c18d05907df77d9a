#pragma once

#include <functional>
#include <memory>
#include <string>

#include "audio/voice_buffer.h"
#include "audio/voice_mixer.h"
#include "synth/status.h"

namespace vorix {

// A stream that mixes its device's voices itself, one period at a time, as
// the PipeWire output's does. On its own it is only the mixer: always
// heard, buffering as it is; a stream of a sound server says more.
class MixingStream {
 public:
  MixingStream() = default;
  MixingStream(const MixingStream&) = delete;
  MixingStream& operator=(const MixingStream&) = delete;
  virtual ~MixingStream() = default;

  VoiceMixer& mixer() { return mixer_; }
  virtual Status Connection() const { return Status::Ok(); }
  virtual std::string TakeLatencyChange() { return {}; }

 private:
  VoiceMixer mixer_;
};

// The device of such a stream. Its voices play a copy of their samples as
// they are when they start, so that writing a voice while it sounds changes
// its next playing, not this one; a voice destroyed stops, and leaves room
// for another. The stream lives as long as the device or any of its voices.
std::unique_ptr<AudioDevice> MakeMixingDevice(std::shared_ptr<MixingStream> stream);

// Opens a new stream of a sound server, or says why it cannot.
using MixingStreamOpener = std::function<Status(std::shared_ptr<MixingStream>& stream)>;

// An output whose every device is the mixing device of a stream `open`
// opens for it. What the streams of one run share, such as the buffering
// grown on one and kept for the next, is `open`'s.
std::unique_ptr<AudioOutput> MakeMixingOutput(MixingStreamOpener open);

}  // namespace vorix
