#pragma once

#include <optional>

namespace vorix {

// MIDI notes as pitches of the tone slider. The 26 notes from 36 (C2) to 61
// take the pitches of the letter keys in key map order, so that a MIDI
// keyboard and the letter keys sound alike; every other note takes the
// nearest whole hertz of equal temperament (A4, note 69, at 440 Hz) as long
// as the tone slider reaches it.
inline constexpr int kFirstKeyMapNote = 36;

// The pitch of a MIDI note (0..127), or nothing for a note the tone slider
// cannot take.
std::optional<int> MidiNotePitch(int note);

}  // namespace vorix
