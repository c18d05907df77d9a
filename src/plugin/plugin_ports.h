#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "synth/setting_text.h"
#include "synth/settings.h"

namespace vorix {

// The ports of the plug-in: the MIDI input, the audio output, then one
// control for every setting of the table but the tone, which each note gives,
// in the order a person reads the panels (kControlSettings). Hosts find a
// control by its symbol, which is the setting's plain name with '_' for '.',
// so a saved song keeps finding its values when settings are added or the
// ports reordered; a song also holds the plug-in's URI, which is under the
// address the program shows.
inline constexpr std::string_view kPluginUri = "https://vorix.example.org/lv2/instrument";
inline constexpr std::uint32_t kMidiInPort = 0;
inline constexpr std::uint32_t kAudioOutPort = 1;
inline constexpr std::uint32_t kFirstControlPort = 2;
inline constexpr int kControlCount = kSettingCount - 1;
inline constexpr std::uint32_t kPortCount = kFirstControlPort + kControlCount;

namespace detail {

// Where a group's settings stand within their oscillator as the panels read:
// the oscillator's switch, envelope and detune, then row by row its switch,
// Multiply and Divide. A group not named here comes after them.
constexpr int PanelRank(SettingGroup group) {
  constexpr std::array kPanelOrder = {SettingGroup::OscSwitch, SettingGroup::Envelope,
                                      SettingGroup::Detune,    SettingGroup::RowSwitch,
                                      SettingGroup::Multiply,  SettingGroup::Divide};
  for (std::size_t at = 0; at < kPanelOrder.size(); ++at) {
    if (kPanelOrder[at] == group) return static_cast<int>(at);
  }
  return static_cast<int>(kPanelOrder.size());
}

// Whether setting a is read before setting b: the settings all oscillators
// share (the note length) first, then oscillator by oscillator, its own
// settings before its rows', row by row.
constexpr bool ReadBefore(SettingId a, SettingId b) {
  const SettingInfo& x = kSettings[a];
  const SettingInfo& y = kSettings[b];
  if (x.osc != y.osc) return x.osc < y.osc;
  if (x.row != y.row) return x.row < y.row;
  return PanelRank(x.group) < PanelRank(y.group);
}

}  // namespace detail

// The setting each control port sets, by control number (port -
// kFirstControlPort): every setting but the tone, as the panels read them
// (settings the order does not tell apart keep the table's order).
inline constexpr std::array<SettingId, kControlCount> kControlSettings = [] {
  std::array<SettingId, kControlCount> settings{};
  int count = 0;
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (kSettings[id].group == SettingGroup::Tone) continue;
    int at = count++;
    for (; at > 0 && detail::ReadBefore(id, settings[at - 1]); --at)
      settings[at] = settings[at - 1];
    settings[at] = id;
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

// What a host shows of a control port: made from the settings table for each
// setting's port (SettingPort), and filled the same way for any control of
// the plug-in's own.
enum class PortUnit {
  None,
  Hertz,
  Decibels,
  Milliseconds,
  Percent,
  Semitones,
  Samples44k,  // samples at 44,100 Hz, whatever the host's rate: a unit of the plug-in's own
};

struct ControlPort {
  std::string symbol;   // what songs save: settled for good once released
  std::string name;     // in words, as a host heads the control: "Osc 1 · Mod 3 · Multiply"
  std::string comment;  // what the control does, as a host's tooltip says it
  PortUnit unit = PortUnit::None;
  double minimum = 0;
  double maximum = 1;
  double start = 0;           // the default
  bool toggle = false;        // a switch: 0 off, 1 on
  bool integer = false;       // whole numbers only
  bool strictBounds = false;  // a value outside the range means nothing
  std::string group;          // the symbol of its port group (PortGroups), or empty
  // A choice among named values: the names of 0, 1, ... in order; empty for
  // any other control.
  std::vector<std::string> choices;
};

// A group of ports a host shows together under its name.
struct PortGroup {
  std::string symbol;  // "osc2"
  std::string name;    // "Oscillator 2"
};

// The port group of each oscillator's controls, in order.
inline std::vector<PortGroup> PortGroups() {
  std::vector<PortGroup> groups;
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    groups.push_back({"osc" + std::to_string(osc + 1), "Oscillator " + std::to_string(osc + 1)});
  }
  return groups;
}

// The port of a setting, all of it from the settings table: its values are
// whole numbers within the slider's range, a value outside which the plug-in
// takes as the nearest end, and a check box is a switch.
inline ControlPort SettingPort(SettingId id) {
  const SettingInfo& info = kSettings[id];
  const SettingPortText& text = PortTextOf(id);
  ControlPort port;
  port.symbol = PortSymbol(id);
  port.name = SettingText(text.name, id);
  port.comment = SettingText(text.comment, id);
  switch (text.unit) {
    case SettingUnit::None:
      port.unit = PortUnit::None;
      break;
    case SettingUnit::Hertz:
      port.unit = PortUnit::Hertz;
      break;
    case SettingUnit::Samples:
      port.unit = PortUnit::Samples44k;
      break;
  }
  port.minimum = PortMinimum(id);
  port.maximum = PortMaximum(id);
  port.start = PortDefault(id);
  port.toggle = IsToggle(id);
  port.integer = true;
  port.strictBounds = true;
  if (info.osc >= 0) port.group = PortGroups()[static_cast<std::size_t>(info.osc)].symbol;
  return port;
}

}  // namespace vorix
