#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "midi/midi_system.h"

namespace vorix {

// The inputs a name given by the user stands for: the input of exactly that
// name, or else every input whose name contains it (ALSA's names end in
// numbers that can change, so part of a name is enough when it is unique).
std::vector<std::string> InputsNamed(const std::vector<std::string>& inputs, std::string_view name);

// What connecting did, for the error stream.
struct MidiConnections {
  std::vector<std::string> connected;  // the inputs connected
  std::vector<std::string> problems;   // one line each
};

// Opens the program's own port, then connects every input there is, or only
// the one the user named. What cannot be opened or connected is a problem,
// and the rest goes on without it.
MidiConnections ConnectMidi(MidiSystem& system, const std::optional<std::string>& onlyInput,
                            const MidiReceiver& receiver);

// Connects, as ConnectMidi does, the inputs that are not connected yet: those
// that came since, or came back.
MidiConnections ConnectNewInputs(MidiSystem& system, const std::optional<std::string>& onlyInput,
                                 const MidiReceiver& receiver);

}  // namespace vorix
