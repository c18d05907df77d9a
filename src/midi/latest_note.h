#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <span>

namespace vorix {

// Hands the notes of a MIDI keyboard from the MIDI system's threads to the
// thread that plays them. Only the latest note is kept: a burst of notes
// faster than notes can be made plays its last, and nothing queues up behind
// it. Messages other than note-ons of notes that play (synth/midi_notes.h)
// are dropped here, so that they do not take the place of one that does.
class LatestNote {
 public:
  // wake is called on a MIDI thread when a note arrives and no call of Take
  // is due yet; it must only arrange for Take to be called on the playing
  // thread, soon.
  explicit LatestNote(std::function<void()> wake);
  LatestNote(const LatestNote&) = delete;
  LatestNote& operator=(const LatestNote&) = delete;

  // A raw MIDI message, from any thread; never waits for the playing thread.
  void Receive(std::span<const unsigned char> message);
  // On the playing thread: the latest note since the last Take, if any.
  std::optional<int> Take();

 private:
  static constexpr int kNoNote = -1;

  std::function<void()> wake_;
  std::atomic<int> note_{kNoNote};
  std::atomic<bool> wakeDue_{false};
};

}  // namespace vorix
