#pragma once

#include <memory>
#include <string>

#include "audio/voice_buffer.h"
#include "audio/voice_mixer.h"
#include "synth/status.h"

namespace vorix {

// A stream of the program's own on a sound server, which mixes its voices
// itself with a VoiceMixer on the stream's thread.
class MixingStream {
 public:
  virtual ~MixingStream() = default;
  virtual VoiceMixer& mixer() = 0;
  // Why what the stream plays is no longer heard; success while it is.
  virtual Status Connection() const = 0;
  // See AudioDevice::TakeLatencyChange.
  virtual std::string TakeLatencyChange() { return {}; }
};

// The device of such a stream: its voices are memory voice buffers that play
// through the stream's mixer, each a copy of its samples as they are when it
// starts, and voices started together start in the same period. Voices share
// the stream with the device, so one that outlives the device's replacement
// still plays, on the old stream.
std::unique_ptr<AudioDevice> MakeMixingDevice(std::shared_ptr<MixingStream> stream);

}  // namespace vorix
