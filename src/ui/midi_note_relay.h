#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "midi/latest_note.h"
#include "midi/midi_keeper.h"
#include "midi/midi_system.h"

namespace vorix {

class MainWindow;
class Session;

// Carries the notes of MIDI keyboards from the MIDI system's threads to the
// main window, on the window's thread: the MIDI thread only keeps the latest
// note and wakes the window once, and the window plays that note when the
// wake-up comes, between two of its events. Nothing of the windows or the
// sound device is touched on a MIDI thread, and the wake-up allocates
// nothing and takes no lock there, as JACK's process thread is a real-time
// one: it is one write to an eventfd that the window's thread watches.
//
// While a question, a notice or a file dialog waits for an answer, notes are
// dropped, as letter keys are: the program is waiting for the answer, not for
// a note.
//
// News of the MIDI system (a JACK server lost, or back) takes the same hop
// and is told in the session's status notice for MIDI input, which does not
// take the keyboard.
//
// The MIDI system that calls the receiver must be gone before the relay goes.
class MidiNoteRelay {
 public:
  MidiNoteRelay(MainWindow& window, Session& session);
  MidiNoteRelay(const MidiNoteRelay&) = delete;
  MidiNoteRelay& operator=(const MidiNoteRelay&) = delete;
  ~MidiNoteRelay();

  // For the MIDI system; may be called from any thread, by several at once.
  MidiReceiver Receiver();
  // For the MIDI keeper; may be called from any thread.
  std::function<void(const MidiNews&)> NewsReceiver();

 private:
  void Wake();
  void Deliver();
  void Tell(const MidiNews& news);

  MainWindow& window_;
  Session& session_;
  // Lives on the window's thread; news posted to it and not yet delivered
  // goes with it.
  QObject wakeUps_;
  // Counts the wake-ups not yet taken; -1 where no eventfd could be had,
  // and then wake-ups are posted to wakeUps_ as news is.
  int wakeCount_ = -1;
  std::unique_ptr<QSocketNotifier> woken_;
  LatestNote latest_;
};

}  // namespace vorix
