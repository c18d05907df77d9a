#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "synth/settings.h"

namespace vorix {

// The ports of the plug-in: the MIDI input, the audio output, then one
// control for every setting of the table but the tone, which each note gives,
// in the table's order. Hosts find a control by its symbol, which is the
// setting's plain name with '_' for '.', so a saved song keeps finding its
// values when settings are added.
inline constexpr std::string_view kPluginUri = "https://github.com/vorix/vorix#instrument";
inline constexpr std::uint32_t kMidiInPort = 0;
inline constexpr std::uint32_t kAudioOutPort = 1;
inline constexpr std::uint32_t kFirstControlPort = 2;
inline constexpr int kControlCount = kSettingCount - 1;
inline constexpr std::uint32_t kPortCount = kFirstControlPort + kControlCount;

// The setting each control port sets, by control number (port - kFirstControlPort).
inline constexpr std::array<SettingId, kControlCount> kControlSettings = [] {
  std::array<SettingId, kControlCount> settings{};
  int at = 0;
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (kSettings[id].group != SettingGroup::Tone) settings[at++] = id;
  }
  return settings;
}();

// A check box is a toggle on the port: 1 on, 0 off. Its third value, grayed,
// sounds as off does, so the port leaves it out.
constexpr bool IsToggle(SettingId id) {
  return kSettings[id].kind == ControlKind::CheckBox;
}
constexpr int PortMinimum(SettingId id) {
  return IsToggle(id) ? 0 : kSettings[id].minimum;
}
constexpr int PortMaximum(SettingId id) {
  return IsToggle(id) ? 1 : kSettings[id].maximum;
}
// A setting's value as its port holds it: a check box is 0 or 1, grayed
// sounding as off.
constexpr int PortValue(SettingId id, int value) {
  return IsToggle(id) ? (IsOn(value) ? 1 : 0) : value;
}
constexpr int PortDefault(SettingId id) {
  return PortValue(id, StartValue(id));
}

// The setting's value from what a host gives its port: a toggle is on above
// 0, as LV2 has it; a slider takes the nearest whole number (ties to even)
// within its range. A value that is no number gives the start value.
inline int SettingFromPort(SettingId id, float value) {
  if (std::isnan(value)) return PortDefault(id);
  if (IsToggle(id)) return value > 0.0f ? 1 : 0;
  const double rounded = std::nearbyint(static_cast<double>(value));
  if (rounded <= PortMinimum(id)) return PortMinimum(id);
  if (rounded >= PortMaximum(id)) return PortMaximum(id);
  return static_cast<int>(rounded);
}

// "osc2.row3.multiply" -> "osc2_row3_multiply".
inline std::string PortSymbol(SettingId id) {
  std::string symbol(kSettings[id].name);
  for (char& c : symbol) {
    if (c == '.') c = '_';
  }
  return symbol;
}

}  // namespace vorix
