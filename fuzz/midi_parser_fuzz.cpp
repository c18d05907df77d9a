// Feeds arbitrary bytes to the MIDI parser. Besides the sanitizers' checks,
// it holds the parser to its promises: every message it gives is a whole
// channel message; how the bytes are cut into pieces changes nothing; and
// whatever came before, a note-on that follows is read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "midi/midi_message.h"

using namespace vorix;

namespace {

using Bytes = std::vector<unsigned char>;

bool WholeChannelMessage(std::span<const unsigned char> message) {
  if (message.empty() || message[0] < 0x80 || message[0] >= 0xF0) return false;
  const unsigned char kind = message[0] & 0xF0;
  const std::size_t length = kind == 0xC0 || kind == 0xD0 ? 2 : 3;
  if (message.size() != length) return false;
  for (std::size_t at = 1; at < length; ++at) {
    if (message[at] >= 0x80) return false;
  }
  return true;
}

// The messages of the bytes, cut into pieces of `piece` bytes.
std::vector<Bytes> Parsed(std::span<const unsigned char> bytes, std::size_t piece) {
  MidiParser parser;
  std::vector<Bytes> messages;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    parser.Feed(bytes.subspan(at, std::min(piece, bytes.size() - at)),
                [&](std::span<const unsigned char> message) {
                  if (!WholeChannelMessage(message)) std::abort();
                  messages.emplace_back(message.begin(), message.end());
                });
  }
  return messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, data + size);
  const std::vector<Bytes> whole = Parsed(bytes, bytes.size() + 1);
  // The first byte chooses a second way to cut them.
  const std::size_t piece = size == 0 ? 1 : data[0] % 7 + 1;
  if (Parsed(bytes, piece) != whole) std::abort();

  const Bytes noteOn = {0x90, 0x3C, 0x64};
  bytes.insert(bytes.end(), noteOn.begin(), noteOn.end());
  const std::vector<Bytes> followed = Parsed(bytes, piece);
  if (followed.empty() || followed.back() != noteOn) std::abort();
  if (NoteOnNote(followed.back()) != 0x3C) std::abort();
  return 0;
}
