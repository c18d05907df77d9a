#pragma once

#include <array>
#include <optional>

namespace vorix {

// The 26 letter keys that make notes, each with its fixed pitch: about a
// semitone apart, along the bottom, middle and top letter rows of a QWERTY
// keyboard.
struct KeyMapEntry {
  int keyCode;  // the upper-case letter's code, 'A' (65) to 'Z' (90)
  int pitch;    // Hz
};

inline constexpr std::array<KeyMapEntry, 26> KeyMap = {{
    {'Z', 65},  {'X', 69},  {'C', 73},  {'V', 77},  {'B', 82},  {'N', 87},  {'M', 92},
    {'A', 98},  {'S', 104}, {'D', 110}, {'F', 116}, {'G', 123}, {'H', 130}, {'J', 138},
    {'K', 146}, {'L', 155}, {'Q', 164}, {'W', 174}, {'E', 185}, {'R', 196}, {'T', 207},
    {'Y', 220}, {'U', 233}, {'I', 246}, {'O', 261}, {'P', 277},
}};

// The pitch of a key code, or nothing for a key outside the map.
std::optional<int> KeyPitch(int keyCode);

}  // namespace vorix
