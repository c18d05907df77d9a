#include "midi/midi_message.h"

namespace vorix {
namespace {

constexpr unsigned char kKindBits = 0xF0;
constexpr unsigned char kNoteOn = 0x90;
constexpr unsigned char kDataBits = 0x7F;

}  // namespace

std::optional<int> NoteOnNote(std::span<const unsigned char> message) {
  if (message.size() != 3 || (message[0] & kKindBits) != kNoteOn) return std::nullopt;
  const unsigned char note = message[1];
  const unsigned char velocity = message[2];
  // Data bytes have the top bit clear; one that does not is no message.
  if ((note & ~kDataBits) != 0 || (velocity & ~kDataBits) != 0 || velocity == 0) {
    return std::nullopt;
  }
  return note;
}

}  // namespace vorix
