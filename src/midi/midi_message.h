#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

namespace vorix {

// The note of a note-on message with a velocity above 0, on any channel;
// nothing for every other message: note-offs (a note-on with velocity 0 is
// one), controllers, clock and the rest.
std::optional<int> NoteOnNote(std::span<const unsigned char> message);

// Reads a stream of MIDI bytes, however a MIDI system cuts it into pieces,
// and gives back its channel messages (note-on, controller, pitch bend and
// the rest) whole, each with its status byte, running status filled in.
// Everything else is passed over: SysEx, system common and real-time
// messages, data bytes without a status, and messages cut short. Any status
// byte ends a SysEx whose F7 is lost, so no amount of broken input keeps a
// later message from being read. Allocates nothing; one parser per stream.
class MidiParser {
 public:
  // Takes the next byte; true when it completes a channel message, which
  // message() then holds until the next call.
  bool Push(unsigned char byte);
  std::span<const unsigned char> message() const { return {message_.data(), length_}; }

  // Every channel message in the bytes, in order, to emit.
  template <typename Emit>
  void Feed(std::span<const unsigned char> bytes, Emit&& emit) {
    for (const unsigned char byte : bytes) {
      if (Push(byte)) emit(message());
    }
  }

 private:
  // The status that data bytes belong to now; 0 where they belong to none
  // (at the start, in a SysEx, after a system common message).
  unsigned char status_ = 0;
  std::size_t wanted_ = 0;  // data bytes a message of status_ holds
  std::size_t length_ = 0;  // bytes of message_ read so far
  std::array<unsigned char, 3> message_{};
};

}  // namespace vorix
