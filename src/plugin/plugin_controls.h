#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "plugin/plugin_ports.h"

namespace vorix {

// The controls of the instrument's own, which say how it plays the notes in
// a host: how many sound at once, how velocity, note-offs and pitch bend act
// on them, and its level. They are no settings of the program: a note's
// sound is the settings', and presets carry the settings alone. This table
// is the one place that declares them; the plug-in's Turtle, its ports and
// the instrument read it. Their ports come after the settings' ports, in the
// table's order, under symbols songs keep finding.
enum class PlayControl { Voices, VelocitySensitivity, Level, NoteOff, Release, BendRange };

// What a note-off does, the values of the note-off control.
enum class NoteOffMode { RingOut = 0, FadeOut = 1 };

struct PlayControlInfo {
  PlayControl control;
  std::string_view symbol;
  std::string_view name;     // as a host shows it
  std::string_view comment;  // what it does, for a host's tooltip
  PortUnit unit;
  float minimum;
  float maximum;
  float defaultValue;
  bool integer;                 // whole numbers only
  std::string_view choices[2];  // the names of the values 0 and 1 of a choice; empty otherwise
};

// Sixteen voices by default, the most there are: chords and notes that ring
// into the next play as written, which is what a musician drawing them in a
// piano roll expects; one voice is the program's own way.
inline constexpr auto kPlayControls = std::to_array<PlayControlInfo>({
    {PlayControl::Voices,
     "voices",
     "Voices",
     "How many notes sound at once. With 1 the latest note cuts the last, as in the program; "
     "beyond the limit the oldest note fades out in 2 ms.",
     PortUnit::None,
     1.0f,
     16.0f,
     16.0f,
     true,
     {}},
    {PlayControl::VelocitySensitivity,
     "velocity_sensitivity",
     "Velocity sensitivity",
     "How much a note's velocity sets its level: at 0 % every note plays at full level, at "
     "100 % a note's level is its velocity / 127, in between the two mixed.",
     PortUnit::Percent,
     0.0f,
     100.0f,
     0.0f,
     false,
     {}},
    {PlayControl::Level,
     "level",
     "Level",
     "The output level. At 0 dB a note is the program's own samples; +30 dB lifts the start "
     "values' note (peaking at -27 dBFS) past full scale.",
     PortUnit::Decibels,
     -60.0f,
     30.0f,
     0.0f,
     false,
     {}},
    {PlayControl::NoteOff,
     "note_off",
     "Note-off",
     "What a note-off does: Ring out lets the note play its whole length, as the program "
     "does; Fade out fades it out over the release time. All Notes Off and a stopping "
     "transport fade every note in either.",
     PortUnit::None,
     0.0f,
     1.0f,
     0.0f,
     true,
     {"Ring out", "Fade out"}},
    {PlayControl::Release,
     "release",
     "Release time",
     "How long a note fades out after its note-off when Note-off is Fade out (2 ms at least, "
     "so that it never clicks).",
     PortUnit::Milliseconds,
     0.0f,
     2000.0f,
     100.0f,
     false,
     {}},
    {PlayControl::BendRange,
     "bend_range",
     "Pitch-bend range",
     "How far the pitch-bend wheel bends the notes at its ends, up or down.",
     PortUnit::Semitones,
     0.0f,
     24.0f,
     2.0f,
     false,
     {}},
});

inline constexpr int kPlayControlCount = static_cast<int>(kPlayControls.size());

// The table's rows stand in the order of PlayControl.
static_assert([] {
  for (int i = 0; i < kPlayControlCount; ++i) {
    if (static_cast<int>(kPlayControls[static_cast<std::size_t>(i)].control) != i) return false;
  }
  return true;
}());

constexpr const PlayControlInfo& PlayControlOf(PlayControl control) {
  return kPlayControls[static_cast<std::size_t>(control)];
}

// The ports: the play controls follow every port of the settings.
inline constexpr std::uint32_t kFirstPlayPort = kPortCount;
inline constexpr std::uint32_t kAllPortCount = kFirstPlayPort + kPlayControlCount;
constexpr std::uint32_t PlayPort(PlayControl control) {
  return kFirstPlayPort + static_cast<std::uint32_t>(control);
}

// What a host shows of a control's port, as a setting's port says it
// (SettingPort): the value outside its range is taken as the nearest end.
inline ControlPort PlayControlPort(const PlayControlInfo& info) {
  ControlPort port;
  port.symbol = info.symbol;
  port.name = info.name;
  port.comment = info.comment;
  port.unit = info.unit;
  port.minimum = info.minimum;
  port.maximum = info.maximum;
  port.start = info.defaultValue;
  port.integer = info.integer;
  port.strictBounds = true;
  for (const std::string_view choice : info.choices) {
    if (!choice.empty()) port.choices.emplace_back(choice);
  }
  return port;
}

// A control's value from what a host gives its port: within its range,
// whole where it takes whole numbers; what is no number gives the default.
inline float PlayControlFromPort(PlayControl control, float value) {
  const PlayControlInfo& info = PlayControlOf(control);
  if (std::isnan(value)) return info.defaultValue;
  if (info.integer) value = std::nearbyint(value);
  if (value <= info.minimum) return info.minimum;
  if (value >= info.maximum) return info.maximum;
  return value;
}

// Every play control's value, by PlayControl.
using PlayValues = std::array<float, kPlayControlCount>;

constexpr PlayValues DefaultPlayValues() {
  PlayValues values{};
  for (int i = 0; i < kPlayControlCount; ++i) {
    values[static_cast<std::size_t>(i)] = kPlayControls[static_cast<std::size_t>(i)].defaultValue;
  }
  return values;
}

constexpr float Value(const PlayValues& values, PlayControl control) {
  return values[static_cast<std::size_t>(control)];
}

}  // namespace vorix
