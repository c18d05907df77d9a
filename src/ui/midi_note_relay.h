#pragma once

#include <QObject>

#include "midi/latest_note.h"
#include "midi/midi_system.h"

namespace vorix {

class MainWindow;

// Carries the notes of MIDI keyboards from the MIDI system's threads to the
// main window, on the window's thread: the MIDI thread only keeps the latest
// note and posts one wake-up, and the window plays that note when the
// wake-up comes, between two of its events. Nothing of the windows or the
// sound device is touched on a MIDI thread.
//
// While a question, a notice or a file dialog waits for an answer, notes are
// dropped, as letter keys are: the program is waiting for the answer, not for
// a note.
//
// The MIDI system that calls the receiver must be gone before the relay goes.
class MidiNoteRelay {
 public:
  explicit MidiNoteRelay(MainWindow& window);
  MidiNoteRelay(const MidiNoteRelay&) = delete;
  MidiNoteRelay& operator=(const MidiNoteRelay&) = delete;

  // For the MIDI system; may be called from any thread, by several at once.
  MidiReceiver Receiver();

 private:
  void Deliver();

  MainWindow& window_;
  // Lives on the window's thread; a wake-up posted to it and not yet
  // delivered goes with it.
  QObject wakeUps_;
  LatestNote latest_;
};

}  // namespace vorix
