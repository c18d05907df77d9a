#pragma once

#include <memory>

#include "audio/output_latency.h"
#include "audio/voice_buffer.h"

namespace vorix {

// The sound output as a playback stream of the PulseAudio server the program
// finds (as every PulseAudio client does: PULSE_SERVER, else the server of
// the user's session; none is started for it), 16-bit stereo at 44,100 Hz
// on the server's default sink. The stream names no sink, so the server
// moves it when the default sink changes or its sink goes away. The voices
// are mixed by the program, as a plain saturating sum at the level of their
// WAV files, on the stream's own thread, and the stream keeps as little
// queued as holds on the machine (see pulseaudio_buffering.h), or the
// latency the player named. Opening fails where no server answers within a
// bound, or the server has no output. An opened device reports through
// Connection when the server went away or dropped the stream.
std::unique_ptr<AudioOutput> MakePulseAudioOutput(const OutputLatency& latency);

}  // namespace vorix
