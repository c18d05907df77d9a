#pragma once

#include <memory>

#include "midi/midi_system.h"
#include "synth/status.h"

namespace vorix {

// MIDI over the ALSA sequencer: RtMidi's inputs, one port (and sequencer
// client) of the program's for others to connect to and one for each input
// connected, SysEx taken in and read by the program's own parser; inputs
// that come and go are announced from the sequencer's announce port. Fails,
// saying why, where the sequencer cannot be opened.
std::unique_ptr<MidiSystem> OpenAlsaMidi(Status& status);

}  // namespace vorix
