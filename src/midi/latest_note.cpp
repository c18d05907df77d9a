#include "midi/latest_note.h"

#include <utility>

#include "midi/midi_message.h"
#include "synth/midi_notes.h"

namespace vorix {

LatestNote::LatestNote(std::function<void()> wake) : wake_(std::move(wake)) {}

void LatestNote::Receive(std::span<const unsigned char> message) {
  const std::optional<int> note = NoteOnNote(message);
  if (!note || !MidiNotePitch(*note)) return;
  note_.store(*note);
  // The note is in place before the wake-up can be seen; a Take that runs
  // after this finds it.
  if (!wakeDue_.exchange(true)) wake_();
}

std::optional<int> LatestNote::Take() {
  // Cleared first: a note stored from here on wakes the thread again, so
  // none is left behind, at worst one wake-up finds nothing.
  wakeDue_.store(false);
  const int note = note_.exchange(kNoNote);
  if (note == kNoNote) return std::nullopt;
  return note;
}

}  // namespace vorix
