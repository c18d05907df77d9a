#pragma once

#include <array>
#include <string_view>

namespace vorix {

// Every setting of a note is a control on one of the three windows. This table
// is the one place that says which control holds it, its range, tick spacing,
// start value and where a preset file keeps it; the windows, the preset code
// and the command-line renderer all read it.

enum class Window { Main, Osc2, Osc3 };  // Frmvorix, FrmOsc2, FrmOsc3
enum class ControlKind { Slider, CheckBox };
enum class Orientation { Horizontal, Vertical };

struct SettingInfo {
  Window window;
  std::string_view control;  // the control's name on its window
  int index;                 // element of the control array; -1 for a single control
  ControlKind kind;
  Orientation orientation;  // meaningful for sliders
  int minimum;
  int maximum;
  int tickSpacing;   // 0: marks at the two ends only
  int createdWith;   // value of a freshly created control
  int startValue;    // value once the main window has finished starting up
  int filePosition;  // 1..46 in a preset file; 0 where the file does not carry it
};

// Settings are numbered in the declaration order of the preset record:
// row switches of oscillators 1..3, oscillator switches, Multiply of
// oscillators 1..3, Divide of oscillators 1..3, envelopes, note length, and
// tone with the two detunes. Oscillators and rows count from 0 here.
using SettingId = int;
inline constexpr int kOscillatorCount = 3;
inline constexpr int kRowsPerOscillator = 5;
inline constexpr int kSettingCount = 55;
inline constexpr int kPresetFileFieldCount = 46;

constexpr SettingId RowSwitchSetting(int osc, int row) {
  return osc * kRowsPerOscillator + row;
}
constexpr SettingId OscSwitchSetting(int osc) {
  return 15 + osc;
}
constexpr SettingId MultiplySetting(int osc, int row) {
  return 18 + osc * kRowsPerOscillator + row;
}
constexpr SettingId DivideSetting(int osc, int row) {
  return 33 + osc * kRowsPerOscillator + row;
}
constexpr SettingId EnvelopeSetting(int osc) {
  return 48 + osc;
}
inline constexpr SettingId kLengthSetting = 51;
inline constexpr SettingId kToneSetting = 52;
inline constexpr SettingId kDetune2Setting = 53;
inline constexpr SettingId kDetune3Setting = 54;

namespace detail {

constexpr Window OscillatorWindow(int osc) {
  return osc == 0 ? Window::Main : osc == 1 ? Window::Osc2 : Window::Osc3;
}

constexpr SettingInfo Slider(Window window, std::string_view control, int index, int minimum,
                             int maximum, int tick, int createdWith, int startValue,
                             int filePosition, Orientation orientation = Orientation::Horizontal) {
  return {window,  control, index,       ControlKind::Slider, orientation, minimum,
          maximum, tick,    createdWith, startValue,          filePosition};
}

constexpr SettingInfo CheckBox(Window window, std::string_view control, int index, int createdWith,
                               int filePosition) {
  return {window, control,     index,       ControlKind::CheckBox, Orientation::Horizontal, 0, 2,
          0,      createdWith, createdWith, filePosition};
}

constexpr std::array<SettingInfo, kSettingCount> MakeSettingsTable() {
  std::array<SettingInfo, kSettingCount> table{};
  // Where each group starts in a preset file (positions count from 1).
  constexpr int kMultiplyFile[] = {1, 23, 33};
  constexpr int kDivideFile[] = {6, 28, 38};
  constexpr int kRowSwitchFile[] = {11, 14, 17};
  constexpr int kRowsInFile = 3;  // rows "4" and "5" are not carried
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    const Window window = OscillatorWindow(osc);
    for (int row = 0; row < kRowsPerOscillator; ++row) {
      table[RowSwitchSetting(osc, row)] =
          CheckBox(window, "ChkFm", row, 0, row < kRowsInFile ? kRowSwitchFile[osc] + row : 0);
      table[MultiplySetting(osc, row)] =
          Slider(window, "sliderFm", row, 1, 16, 2, 2, 2, kMultiplyFile[osc] + row);
      table[DivideSetting(osc, row)] =
          Slider(window, "sliderharmon", row, 1, 16, 2, 2, 2, kDivideFile[osc] + row);
    }
    table[OscSwitchSetting(osc)] =
        CheckBox(Window::Main, "Check1", osc, osc == 0 ? 1 : 0, 20 + osc);
    table[EnvelopeSetting(osc)] = Slider(Window::Main, "Sliderattack", osc, 0, 1500, 750, 0, 0, 0);
  }
  table[kLengthSetting] = Slider(Window::Main, "SliderLength", -1, 100, 44100, 0, 100, 22500, 46);
  table[kToneSetting] =
      Slider(Window::Main, "VScroll1", -1, 1, 1000, 340, 60, 98, 43, Orientation::Vertical);
  table[kDetune2Setting] =
      Slider(Window::Main, "VScroll2", -1, -170, 170, 170, 60, 0, 44, Orientation::Vertical);
  table[kDetune3Setting] =
      Slider(Window::Main, "VScroll3", -1, -170, 170, 170, 60, 0, 45, Orientation::Vertical);
  return table;
}

}  // namespace detail

inline constexpr std::array<SettingInfo, kSettingCount> kSettings = detail::MakeSettingsTable();

constexpr int StartValue(SettingId id) {
  return kSettings[id].startValue;
}

// A check box value is 0 (off), 1 (on) or 2 (grayed); only 1 counts as on.
constexpr bool IsOn(int checkValue) {
  return checkValue == 1;
}

// The value of every setting, by setting number.
using SettingValues = std::array<int, kSettingCount>;

// Every setting at its start value.
constexpr SettingValues StartValues() {
  SettingValues values{};
  for (SettingId id = 0; id < kSettingCount; ++id) values[id] = StartValue(id);
  return values;
}

}  // namespace vorix
