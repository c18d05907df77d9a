#pragma once

#include <memory>

#include "audio/voice_buffer.h"

namespace vorix {

// The sound output as a stream of the PipeWire server the program finds (as
// every PipeWire client does: PIPEWIRE_REMOTE, else the "pipewire-0" socket
// in the runtime folder), played on the system's default output. The voices
// are mixed by the program, as a plain saturating sum at the level of their
// WAV files, in periods of kPipeWirePeriodFrames, so that a note reaches the
// server one period after its key; PipeWire's own PulseAudio service buffers
// three of its larger requests and cannot be as quick. Opening fails where no
// PipeWire server answers. An opened device reports through Connection when
// the server went away.
std::unique_ptr<AudioOutput> MakePipeWireOutput();

inline constexpr int kPipeWirePeriodFrames = 256;

}  // namespace vorix
