#include "midi_notes.h"

#include <cmath>

#include "key_map.h"
#include "settings.h"

namespace vorix {
namespace {

constexpr int kLastMidiNote = 127;
constexpr int kConcertANote = 69;
constexpr double kConcertAPitch = 440.0;
constexpr double kNotesPerOctave = 12.0;

}  // namespace

std::optional<int> MidiNotePitch(int note) {
  if (note < 0 || note > kLastMidiNote) return std::nullopt;
  const int keyIndex = note - kFirstKeyMapNote;
  if (keyIndex >= 0 && keyIndex < static_cast<int>(KeyMap.size())) {
    return KeyMap[static_cast<std::size_t>(keyIndex)].pitch;
  }
  const double hertz = kConcertAPitch * std::exp2((note - kConcertANote) / kNotesPerOctave);
  // A0, at exactly 27.5 Hz, is the one note half way between two whole
  // hertz; it goes up, to 28.
  const auto pitch = static_cast<int>(std::lround(hertz));
  if (!kSettings[kToneSetting].Holds(pitch)) return std::nullopt;
  return pitch;
}

}  // namespace vorix
