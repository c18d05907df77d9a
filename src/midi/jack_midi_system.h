#pragma once

#include <memory>

#include "midi/midi_system.h"
#include "synth/status.h"

namespace vorix {

// MIDI over JACK, read through libjack itself: one client, named
// kMidiPortName, with one MIDI input port of that name, to which every input
// connected is connected, so that "Vorix:Vorix" is both the port others
// connect to and the one keyboards are connected to. Inputs that come and go
// are announced from JACK's port registrations (a port told as gone is not
// listed, though the server may list it a while longer), and a server that
// ends from libjack's shutdown notice. Never starts a JACK server; where none
// runs, nothing and status says "no JACK server running", libjack's own
// lines kept off the error stream.
std::unique_ptr<MidiSystem> OpenJackMidi(Status& status);

}  // namespace vorix
