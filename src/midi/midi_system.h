#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "synth/status.h"

namespace vorix {

// Whole channel messages (midi_message.h's MidiParser has read them from
// what the system delivered), on a thread of the MIDI system's own, possibly
// several at once.
using MidiReceiver = std::function<void(std::span<const unsigned char> message)>;

// The name of the program's MIDI input ports.
inline constexpr const char* kMidiPortName = "Vorix";

// The inputs a MIDI system lists; a failure to look lists fewer, or none.
struct MidiInputs {
  std::vector<std::string> names;
  Status status = Status::Ok();
};

// What a MIDI system announces of itself, on a thread of its own, where
// nothing may wait long or call the system back: each call only notes that
// something is to be done.
struct MidiAnnouncements {
  // Inputs have come or gone.
  std::function<void()> inputsChanged;
  // The system itself went away (a JACK server ended), with its words why;
  // no message arrives until Reopen succeeds.
  std::function<void(const std::string& why)> lost;
};

// A MIDI system as the program uses it: the inputs it can see, and input
// ports of the program's own that receive. Ports stay open while the system
// lives; once it is gone no receiver or announcement is called any more.
// Its calls are made from one thread at a time.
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
  // Connects the input of that name to the program, with that receiver.
  virtual Status Connect(const std::string& input, const MidiReceiver& receiver) = 0;
  // The inputs connected to the program now; one that went away is not.
  // `listed` is what Inputs() has just listed, the whole list: a system
  // that cannot tell otherwise takes an input not in it as gone.
  virtual std::vector<std::string> ConnectedInputs(const std::vector<std::string>& listed) = 0;
  // From now on, tell these; set once, before OpenPort. An error when the
  // system cannot tell of inputs that come: then only those there now count.
  virtual Status Announce(MidiAnnouncements announcements) = 0;
  // After the system was lost: opens it again, under the same name, with the
  // program's port and its receiver; an error while it is not back. Waits
  // for the system's answer, so never call it on a thread that must not
  // wait.
  virtual Status Reopen() = 0;
};

}  // namespace vorix
