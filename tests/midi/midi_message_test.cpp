/*
 * Checks how raw MIDI bytes become messages and how a message becomes a note. MidiParser keeps
 * state between calls of Feed, so a message, a SysEx or a running status may span several pieces,
 * and it hands complete channel messages to a callback. NoteOnNote looks at one complete message
 * and gives its note or nothing. The two treat velocity 0 differently: the parser passes such a
 * note-on through as sent, and NoteOnNote gives no note for it.
 */
#include "midi/midi_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vorix {
namespace {

// A note needs exactly three bytes, a status from 0x90 to 0x9F, data bytes below 0x80 and a
// velocity above 0. Note 0 is a real note, which is why the absence of one is nullopt and not a
// number.
TEST(MidiMessage, OnlyNoteOnsWithAVelocityGiveANote) {
  const struct {
    std::vector<unsigned char> message;
    std::optional<int> note;
  } cases[] = {
      {{0x90, 60, 100}, 60},
      {{0x9F, 0, 1}, 0},  // channel 16, the lowest note, the softest
      {{0x95, 127, 127}, 127},
      {{0x90, 60, 0}, std::nullopt},    // velocity 0 ends the note
      {{0x80, 60, 64}, std::nullopt},   // note-off
      {{0xA0, 60, 100}, std::nullopt},  // key pressure
      {{0xB0, 7, 100}, std::nullopt},   // controller
      {{0xE0, 0, 64}, std::nullopt},    // pitch bend
      {{0xF8}, std::nullopt},           // clock
      {{0x90, 60}, std::nullopt},       // cut short
      {{0x90, 60, 100, 0}, std::nullopt},
      {{0x90, 0x80, 100}, std::nullopt},  // a status byte where the note goes
      {{0x90, 60, 0xC0}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    // An empty message has no first byte to read, so -1 is printed for it; the int conversion
    // prints the byte as a number and not as a character.
    EXPECT_EQ(NoteOnNote(c.message), c.note)
        << "message of " << c.message.size() << " bytes, first "
        << (c.message.empty() ? -1 : int{c.message[0]});
  }
}

using Bytes = std::vector<unsigned char>;

// What the parser reads from the pieces, in order, fed as a MIDI system cuts
// them.
std::vector<Bytes> Parsed(const std::vector<Bytes>& pieces) {
  // A new parser for each call keeps a running status or an open SysEx from leaking into the next
  // case.
  MidiParser parser;
  std::vector<Bytes> messages;
  for (const Bytes& piece : pieces) {
    parser.Feed(piece, [&](std::span<const unsigned char> message) {
      // The span is only a view, so its bytes are copied to outlast the callback.
      messages.emplace_back(message.begin(), message.end());
    });
  }
  return messages;
}

// In the running status case the second piece, 64 and 0, has no status byte and takes the 0x90 of
// the first piece. A real-time byte leaves the message around it intact, while a SysEx or system
// common message clears the running status, so data bytes after it are dropped.
TEST(MidiParser, ReadsChannelMessagesWhateverComesBetween) {
  const struct {
    const char* what;
    std::vector<Bytes> pieces;
    std::vector<Bytes> messages;
  } cases[] = {
      {"a note-on", {{0x90, 60, 100}}, {{0x90, 60, 100}}},
      {"one message cut in two", {{0x90}, {60, 100}}, {{0x90, 60, 100}}},
      {"running status",
       {{0x90, 60, 100, 62, 100}, {64, 0}},
       {{0x90, 60, 100}, {0x90, 62, 100}, {0x90, 64, 0}}},
      {"messages of one data byte", {{0xC3, 5, 6, 0xD0, 40}}, {{0xC3, 5}, {0xC3, 6}, {0xD0, 40}}},
      {"a whole SysEx", {{0xF0, 0x7E, 1, 2, 0xF7}, {0x90, 61, 1}}, {{0x90, 61, 1}}},
      {"a SysEx whose F7 is lost",
       {{0x90, 60, 100}, {0xF0, 1, 2}, {0x90, 62, 100}},
       {{0x90, 60, 100}, {0x90, 62, 100}}},
      {"the issue's sequence",
       {{0x90, 0x3C, 0x64},
        {0xF0, 1, 2},
        {0x90, 0x3E, 0x64},
        {0x90, 0x40, 0x64},
        {0xF7},
        {0x90, 0x41, 0x64}},
       {{0x90, 0x3C, 0x64}, {0x90, 0x3E, 0x64}, {0x90, 0x40, 0x64}, {0x90, 0x41, 0x64}}},
      {"a SysEx and a note in one piece, as RtMidi joins them",
       {{0xF0, 1, 2, 0x90, 62, 100}},
       {{0x90, 62, 100}}},
      {"a SysEx that never ends, in pieces", {{0xF0}, Bytes(300, 0x11), Bytes(300, 0x22)}, {}},
      {"a SysEx ends running status", {{0x90, 60, 100, 0xF0, 1, 0xF7, 62, 100}}, {{0x90, 60, 100}}},
      {"real-time bytes inside a message and a SysEx",
       {{0x90, 0xF8, 60, 0xFE, 100}, {0xF0, 0xF8, 1, 0xFA, 0xF7}, {0x91, 0xFF, 1, 2}},
       {{0x90, 60, 100}, {0x91, 1, 2}}},
      {"data bytes without a status", {{60, 100, 1}, {0x90, 61, 100}}, {{0x90, 61, 100}}},
      {"a message cut short by the next", {{0x90, 60}, {0xB0, 7, 90}}, {{0xB0, 7, 90}}},
      {"system common messages and their data",
       {{0xF1, 5, 0xF2, 1, 2, 0xF3, 4, 0xF6, 9, 9}, {0x80, 60, 0}},
       {{0x80, 60, 0}}},
      {"stray F7 and undefined status bytes", {{0xF7, 1, 0xF4, 2, 0xF5, 3, 0xF9, 0xFD}}, {}},
      {"velocity 0 is read as sent", {{0x9F, 127, 0}}, {{0x9F, 127, 0}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parsed(c.pieces), c.messages) << c.what;
  }
}

// However the bytes are cut, one piece or one byte at a time, the messages
// are the same.
TEST(MidiParser, HowTheBytesAreCutChangesNothing) {
  // The 0x90 ends the first SysEx without an F7 and starts note 60. F8 and FE are skipped, and 62
  // with 100 is a second note by running status. The controller message B0 7 is cut short by F0,
  // and that SysEx by C0, whose message needs just one data byte.
  const Bytes stream = {0xF0, 1, 2, 0x90, 60, 100, 0xF8, 62, 0xFE, 100, 0xB0, 7, 0xF0, 9, 0xC0, 1};
  std::vector<Bytes> oneByteEach;
  for (const unsigned char byte : stream) oneByteEach.push_back({byte});
  const std::vector<Bytes> expected = {{0x90, 60, 100}, {0x90, 62, 100}, {0xC0, 1}};
  EXPECT_EQ(Parsed({stream}), expected);
  EXPECT_EQ(Parsed(oneByteEach), expected);
}

}  // namespace
}  // namespace vorix
