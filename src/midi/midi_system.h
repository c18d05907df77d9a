#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "synth/status.h"

namespace vorix {

// Raw MIDI messages as they arrive, on a thread of the MIDI system's own,
// possibly several at once.
using MidiReceiver = std::function<void(std::span<const unsigned char> message)>;

// The name of the program's MIDI input ports.
inline constexpr const char* kMidiPortName = "Vorix";

// The inputs a MIDI system lists; a failure to look lists fewer, or none.
struct MidiInputs {
  std::vector<std::string> names;
  Status status = Status::Ok();
};

// A MIDI system as the program uses it: the inputs it can see, and input
// ports of the program's own that receive. Ports stay open while the system
// lives; once it is gone no receiver is called any more.
class MidiSystem {
 public:
  virtual ~MidiSystem() = default;

  // "ALSA" or "JACK".
  virtual std::string Name() const = 0;
  // The names of the inputs there are now, as the system writes them: the
  // ports of keyboards and of programs that send MIDI.
  virtual MidiInputs Inputs() = 0;
  // A port named kMidiPortName that other programs can connect to.
  virtual Status OpenPort(const MidiReceiver& receiver) = 0;
  // A port named kMidiPortName connected to the input of that name.
  virtual Status Connect(const std::string& input, const MidiReceiver& receiver) = 0;
};

}  // namespace vorix
