#include "synth/midi_notes.h"

#include <gtest/gtest.h>

#include <optional>

#include "synth/key_map.h"

namespace vorix {
namespace {

TEST(MidiNotes, TheKeyMapNotesSoundAsTheLetterKeys) {
  for (std::size_t k = 0; k < KeyMap.size(); ++k) {
    const int note = kFirstKeyMapNote + static_cast<int>(k);
    EXPECT_EQ(MidiNotePitch(note), KeyMap[k].pitch)
        << "note " << note << ", key " << static_cast<char>(KeyMap[k].keyCode);
  }
}

TEST(MidiNotes, OtherNotesTakeTheNearestWholeHertzInTheToneRange) {
  const struct {
    int note;
    std::optional<int> pitch;
  } cases[] = {
      {-1, std::nullopt},  // not a MIDI note
      {0, 8},              // 8.18 Hz, the lowest note
      {19, 24},            // 24.4997 Hz: just below half way
      {21, 28},            // A0, 27.5 Hz exactly: half way goes up
      {35, 62},            // B1, the note below the key map
      {36, 65},            // Z, although equal temperament gives 65.41
      {39, 77},            // V, although equal temperament gives 77.78
      {61, 277},           // P, the last key
      {62, 294},           // D4, the note above the key map
      {69, 440},           // A4
      {83, 988},           // B5, the highest note within 1000 Hz
      {84, std::nullopt},  // C6, 1046.5 Hz: above the tone slider
      {127, std::nullopt},
      {128, std::nullopt},  // not a MIDI note
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MidiNotePitch(c.note), c.pitch) << "note " << c.note;
  }
}

// Every note up to the highest the slider takes has a pitch, none below the
// one before, key map included; the lowest notes are less than a hertz apart,
// so some of them share one.
TEST(MidiNotes, PitchesRiseWithTheNotes) {
  int previous = 0;
  for (int note = 0; note <= 83; ++note) {
    const std::optional<int> pitch = MidiNotePitch(note);
    ASSERT_TRUE(pitch.has_value()) << "note " << note;
    EXPECT_GE(*pitch, previous) << "note " << note;
    previous = *pitch;
  }
}

}  // namespace
}  // namespace vorix
