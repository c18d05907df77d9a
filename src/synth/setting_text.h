#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "settings.h"

namespace vorix {

// A placeholder's value that a caller supplies, taking the place of the one
// SettingText would give it.
struct TextField {
  std::string_view name;  // without the braces: "start"
  std::string value;
};

// What a setting's value counts, where it counts something a host can name.
enum class SettingUnit {
  None,
  Hertz,
  Samples,  // at the sample rate a note is made at, 44,100 Hz
};

// How a host that holds the settings as controls of its own (the LV2
// instrument) names a group's settings and says what they do, and the unit
// of their values. The texts are patterns, as those of SettingGroupInfo are.
// The names read as a path, from the oscillator down, so that a list of
// every control (a host's automation lanes) still says whose control it is:
// "Osc 2 · Mod 3 · Multiply".
struct SettingPortText {
  SettingGroup group;
  std::string_view name;
  std::string_view comment;
  SettingUnit unit;
};

// One row for each group, in the order of SettingGroup.
inline constexpr auto kSettingPortTexts = std::to_array<SettingPortText>({
    {SettingGroup::RowSwitch, "Osc {osc} · Mod {row} · On",
     "Switches modulator row {row} of oscillator {osc} on or off", SettingUnit::None},
    {SettingGroup::Multiply, "Osc {osc} · Mod {row} · Multiply",
     "What modulator row {row} of oscillator {osc} multiplies the oscillator's pitch by, "
     "{min} to {max}: the row runs at the pitch times Multiply over Divide",
     SettingUnit::None},
    {SettingGroup::Divide, "Osc {osc} · Mod {row} · Divide",
     "What modulator row {row} of oscillator {osc} divides the oscillator's pitch by, "
     "{min} to {max}: the row runs at the pitch times Multiply over Divide",
     SettingUnit::None},
    {SettingGroup::Envelope, "Osc {osc} · Envelope",
     "The volume envelope of oscillator {osc}, {min} to {max}: the level starts at {max} minus "
     "it and ends at it, so {min} decays from full and {max} rises to full",
     SettingUnit::None},
    {SettingGroup::Tone, "Osc {osc} · Tone", "The pitch of oscillator {osc}, {min} to {max}",
     SettingUnit::Hertz},
    {SettingGroup::Detune, "Osc {osc} · Detune",
     "Hertz added to the note's pitch for oscillator {osc}, {min} to {max}", SettingUnit::Hertz},
    {SettingGroup::OscSwitch, "Osc {osc} · On", "Switches oscillator {osc} on or off",
     SettingUnit::None},
    {SettingGroup::NoteLength, "Note length",
     "How long every note lasts, {min} to {max} samples at 44.1 kHz whatever rate the host "
     "plays it at (22050 is half a second)",
     SettingUnit::Samples},
});

constexpr const SettingPortText& PortTextOf(SettingId id) {
  return kSettingPortTexts[static_cast<std::size_t>(kSettings[id].group)];
}

constexpr bool PortTextsCoverEveryGroup() {
  if (kSettingPortTexts.size() != kSettingGroups.size()) return false;
  for (std::size_t at = 0; at < kSettingPortTexts.size(); ++at) {
    if (static_cast<std::size_t>(kSettingPortTexts[at].group) != at) return false;
  }
  return true;
}
static_assert(PortTextsCoverEveryGroup(),
              "every group of settings needs its row in kSettingPortTexts, at the group's place");

// A range as the texts write it: "1 to 16".
std::string RangeText(int minimum, int maximum);
// The setting's range: "1 to 16".
std::string RangeText(SettingId id);

// A pattern of the group table (see SettingGroupInfo) filled in for one
// setting: "Oscillator {osc}, row {row}, Multiply" gives "Oscillator 2, row 3,
// Multiply". A placeholder that is neither in extra nor known stays as it is.
std::string SettingText(std::string_view pattern, SettingId id,
                        std::span<const TextField> extra = {});

}  // namespace vorix
