#pragma once

#include <memory>

#include "audio/output_latency.h"
#include "audio/voice_buffer.h"

namespace vorix {

// The sound output as a stream of the PipeWire server the program finds (as
// every PipeWire client does: PIPEWIRE_REMOTE, else the "pipewire-0" socket
// in the runtime folder), played on the system's default output. The voices
// are mixed by the program (mixing_device.h), as a plain saturating sum at
// the level of their WAV files, one period of the graph at a time, so that a
// note reaches the server one period after its key; PipeWire's own
// PulseAudio service buffers three of its larger requests and cannot be as
// quick.
//
// The stream asks for periods of kPipeWirePeriodFrames; when the machine
// runs it late in a cycle of the graph (after half the cycle) or too late
// for one, it takes the next larger period, up to
// kPipeWireLargestPeriodFrames, and after a calm stretch a step back; a
// server that stopped for longer than the largest period is a stall, which
// changes nothing (BufferingCourse). Its device tells each through
// TakeLatencyChange. A grown period, and a latency
// the player names, which is kept as named, are forced on the graph while
// the stream plays (pipewire_stream_rules.h).
//
// Opening fails where no PipeWire server answers. An opened device reports
// through Connection when the server went away.
std::unique_ptr<AudioOutput> MakePipeWireOutput(const OutputLatency& latency);

}  // namespace vorix
