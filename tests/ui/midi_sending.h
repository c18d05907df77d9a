#pragma once

#include <thread>
#include <vector>

#include "ui/midi_note_relay.h"

namespace vorix::testing {

using MidiMessage = std::vector<unsigned char>;

inline MidiMessage NoteOn(int note, int velocity = 100) {
  return {0x90, static_cast<unsigned char>(note), static_cast<unsigned char>(velocity)};
}

// Hands the messages to the relay's receiver from a plain thread standing in
// for the MIDI system's; every one is delivered before the window's thread
// looks.
inline void SendFromMidiThread(MidiNoteRelay& relay, const std::vector<MidiMessage>& messages) {
  const MidiReceiver receiver = relay.Receiver();
  std::thread midi([&] {
    for (const MidiMessage& message : messages) receiver(message);
  });
  midi.join();
}

}  // namespace vorix::testing
