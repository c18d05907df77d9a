#include "midi/midi_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vorix {
namespace {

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
    EXPECT_EQ(NoteOnNote(c.message), c.note)
        << "message of " << c.message.size() << " bytes, first "
        << (c.message.empty() ? -1 : int{c.message[0]});
  }
}

}  // namespace
}  // namespace vorix
