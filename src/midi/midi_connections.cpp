/*
 * Decides which MIDI inputs get connected to the program and gathers what went wrong as lines of
 * text. ConnectMidi opens the program's own port and then runs ConnectNewInputs, which lists the
 * inputs, narrows them by the user's name through InputsNamed and connects those the system does
 * not already report as connected. Nothing is remembered here between calls, so ConnectNewInputs
 * can be repeated whenever inputs change. A failed step adds a problem and does not end the pass.
 */
#include "midi/midi_connections.h"

#include <algorithm>
#include <utility>

namespace vorix {
namespace {

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + Quoted(name);
  return text;
}

// After a connection failed: whether the input is still there. One that
// left meanwhile (a keyboard unplugged between the listing and the
// connection) has nothing to be told; it is connected when it comes back.
bool StillListed(MidiSystem& system, const std::string& input) {
  const MidiInputs now = system.Inputs();
  // A listing that fails cannot show that the input left, so it counts as still there and the
  // failed connection is reported.
  return !now.status || std::find(now.names.begin(), now.names.end(), input) != now.names.end();
}

}  // namespace

std::vector<std::string> InputsNamed(const std::vector<std::string>& inputs,
                                     std::string_view name) {
  std::vector<std::string> found;
  for (const std::string& input : inputs) {
    // An exact name wins even after partial matches were found: "Keys" against "Keys 2" and "Keys"
    // gives only "Keys".
    if (input == name) return {input};
    if (input.find(name) != std::string::npos) found.push_back(input);
  }
  return found;
}

MidiConnections ConnectMidi(MidiSystem& system, const std::optional<std::string>& onlyInput,
                            const MidiReceiver& receiver) {
  std::vector<std::string> opening;
  if (Status opened = system.OpenPort(receiver); !opened) {
    opening.push_back("the MIDI port " + Quoted(kMidiPortName) +
                      " could not be opened: " + opened.message());
  }
  MidiConnections result = ConnectNewInputs(system, onlyInput, receiver);
  // The port was tried first, so its problem goes ahead of those of the inputs.
  result.problems.insert(result.problems.begin(), opening.begin(), opening.end());
  return result;
}

MidiConnections ConnectNewInputs(MidiSystem& system, const std::optional<std::string>& onlyInput,
                                 const MidiReceiver& receiver) {
  MidiConnections result;
  MidiInputs listed = system.Inputs();
  if (!listed.status) {
    result.problems.push_back("the MIDI inputs could not be listed: " + listed.status.message());
  }
  // The connections are checked against the whole list, so that one to an
  // input the name no longer singles out stays.
  const std::vector<std::string> already = system.ConnectedInputs(listed.names);
  // The names are moved out only now, since ConnectedInputs above still needed the whole list.
  std::vector<std::string> inputs = std::move(listed.names);
  if (onlyInput) {
    inputs = InputsNamed(inputs, *onlyInput);
    if (inputs.empty()) {
      result.problems.push_back("there is no MIDI input named " + Quoted(*onlyInput) +
                                " (vorix --list-midi lists them); it is connected when it "
                                "appears");
    } else if (inputs.size() > 1) {
      result.problems.push_back("more than one MIDI input is named " + Quoted(*onlyInput) + ": " +
                                Listed(inputs) + "; none is connected");
      // With the list empty the loop below connects nothing; connections made earlier are left
      // alone.
      inputs.clear();
    }
  }
  for (const std::string& input : inputs) {
    if (std::find(already.begin(), already.end(), input) != already.end()) continue;
    if (Status connected = system.Connect(input, receiver); !connected) {
      if (!StillListed(system, input)) continue;
      result.problems.push_back("the MIDI input " + Quoted(input) +
                                " could not be connected: " + connected.message());
    } else {
      result.connected.push_back(input);
    }
  }
  return result;
}

}  // namespace vorix
