#include "midi/midi_message.h"

namespace vorix {
namespace {

constexpr unsigned char kKindBits = 0xF0;
constexpr unsigned char kNoteOn = 0x90;
constexpr unsigned char kDataBits = 0x7F;
constexpr unsigned char kStatusBit = 0x80;
constexpr unsigned char kSystem = 0xF0;         // SysEx and system common: F0 to F7
constexpr unsigned char kFirstRealTime = 0xF8;  // clock, start, stop, sensing, reset
constexpr unsigned char kProgramChange = 0xC0;
constexpr unsigned char kChannelPressure = 0xD0;

// The data bytes a channel message of that status carries.
std::size_t DataBytes(unsigned char status) {
  const unsigned char kind = status & kKindBits;
  return kind == kProgramChange || kind == kChannelPressure ? 1 : 2;
}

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

bool MidiParser::Push(unsigned char byte) {
  // Real-time bytes may come anywhere, even inside another message, and
  // leave it as it was.
  if (byte >= kFirstRealTime) return false;
  if ((byte & kStatusBit) != 0) {
    // A status byte ends whatever came before it, a SysEx too. After a SysEx
    // or a system common message, data bytes belong to no message until the
    // next channel status.
    status_ = (byte & kKindBits) == kSystem ? 0 : byte;
    wanted_ = status_ == 0 ? 0 : DataBytes(status_);
    message_[0] = status_;
    length_ = 1;
    return false;
  }
  if (status_ == 0) return false;
  // Running status: data bytes after a whole message start the next one of
  // the same status.
  if (length_ == 1 + wanted_) length_ = 1;
  message_[length_++] = byte;
  return length_ == 1 + wanted_;
}

}  // namespace vorix
