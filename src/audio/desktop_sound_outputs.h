#pragma once

#include <string>

namespace vorix {

// What the desktop offers to play on, as a text that changes whenever an
// output appears, goes or is started again: the sockets where PipeWire's and
// PulseAudio's clients look for their servers (after the same variables the
// client libraries read), each with its identity, and the sound cards' device
// files. It is cheap (a few stat calls), so it can be read before every note:
// a server that starts is seen without a watch of its own.
std::string DesktopSoundOutputs();

}  // namespace vorix
