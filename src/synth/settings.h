#pragma once

#include <array>
#include <string_view>

namespace vorix {

// Every setting of a note, by what it means. This table is the one place that
// says which oscillator and row a setting belongs to, its range, tick
// spacing, start value, the control that holds it on the windows and where a
// preset file keeps it; the windows, the preset code and the command-line
// renderer all read it.

enum class SettingGroup {
  RowSwitch,   // a modulator row on or off
  Multiply,    // M of a modulator row
  Divide,      // D of a modulator row
  Envelope,    // an oscillator's envelope balance
  Tone,        // the pitch of oscillator 1
  Detune,      // Hz added to the tone for oscillator 2 or 3
  OscSwitch,   // an oscillator on or off
  NoteLength,  // in samples
};

enum class Window { Main, Osc2, Osc3 };  // the main window and the two oscillator panels
enum class ControlKind { Slider, CheckBox };
enum class Orientation { Horizontal, Vertical };

inline constexpr int kOscillatorCount = 3;
inline constexpr int kRowsPerOscillator = 5;
inline constexpr int kModRowCount = kOscillatorCount * kRowsPerOscillator;
inline constexpr int kSettingCount = 55;
inline constexpr int kPresetFileFieldCount = 46;

struct SettingInfo {
  SettingGroup group;
  int osc;                   // 0..2; -1 for the note length, which all oscillators share
  int row;                   // 0..4 for the row settings, -1 for the others
  std::string_view name;     // plain name, counting as the user does: "osc2.row3.multiply"
  Window window;             // where its control stands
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

  // Whether the control can be set to the value.
  constexpr bool Holds(int value) const { return value >= minimum && value <= maximum; }
};

// Settings are numbered in the order of the preset record: row switches of
// oscillators 1..3, oscillator switches, Multiply of oscillators 1..3, Divide
// of oscillators 1..3, envelopes, note length, and tone with the two
// detunes. Oscillators and rows count from 0 in code.
using SettingId = int;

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

// Every Multiply and Divide slider: 1..16, marks every 2, at 2 from the start.
constexpr SettingInfo RowSlider(SettingGroup group, int osc, int row, std::string_view name,
                                std::string_view control, int filePosition) {
  return {.group = group,
          .osc = osc,
          .row = row,
          .name = name,
          .window = OscillatorWindow(osc),
          .control = control,
          .index = row,
          .kind = ControlKind::Slider,
          .orientation = Orientation::Horizontal,
          .minimum = 1,
          .maximum = 16,
          .tickSpacing = 2,
          .createdWith = 2,
          .startValue = 2,
          .filePosition = filePosition};
}
constexpr SettingInfo Multiply(int osc, int row, std::string_view name, int filePosition) {
  return RowSlider(SettingGroup::Multiply, osc, row, name, "sliderFm", filePosition);
}
constexpr SettingInfo Divide(int osc, int row, std::string_view name, int filePosition) {
  return RowSlider(SettingGroup::Divide, osc, row, name, "sliderharmon", filePosition);
}
// Check boxes take 0 (off), 1 (on) and 2 (grayed).
constexpr SettingInfo CheckBox(SettingGroup group, int osc, int row, std::string_view name,
                               Window window, std::string_view control, int index, int value,
                               int filePosition) {
  return {.group = group,
          .osc = osc,
          .row = row,
          .name = name,
          .window = window,
          .control = control,
          .index = index,
          .kind = ControlKind::CheckBox,
          .orientation = Orientation::Horizontal,
          .minimum = 0,
          .maximum = 2,
          .tickSpacing = 0,
          .createdWith = value,
          .startValue = value,
          .filePosition = filePosition};
}
constexpr SettingInfo RowSwitch(int osc, int row, std::string_view name, int filePosition) {
  return CheckBox(SettingGroup::RowSwitch, osc, row, name, OscillatorWindow(osc), "ChkFm", row, 0,
                  filePosition);
}
constexpr SettingInfo OscSwitch(int osc, std::string_view name, int value, int filePosition) {
  return CheckBox(SettingGroup::OscSwitch, osc, -1, name, Window::Main, "Check1", osc, value,
                  filePosition);
}
// The sliders of the main window that stand alone.
constexpr SettingInfo MainSlider(SettingGroup group, int osc, std::string_view name,
                                 std::string_view control, int index, Orientation orientation,
                                 int minimum, int maximum, int tickSpacing, int createdWith,
                                 int startValue, int filePosition) {
  return {.group = group,
          .osc = osc,
          .row = -1,
          .name = name,
          .window = Window::Main,
          .control = control,
          .index = index,
          .kind = ControlKind::Slider,
          .orientation = orientation,
          .minimum = minimum,
          .maximum = maximum,
          .tickSpacing = tickSpacing,
          .createdWith = createdWith,
          .startValue = startValue,
          .filePosition = filePosition};
}
constexpr SettingInfo Envelope(int osc, std::string_view name) {
  return MainSlider(SettingGroup::Envelope, osc, name, "Sliderattack", osc, Orientation::Horizontal,
                    0, 1500, 750, 0, 0, 0);
}

}  // namespace detail

inline constexpr std::array<SettingInfo, kSettingCount> kSettings = [] {
  using namespace detail;
  constexpr auto vertical = Orientation::Vertical;
  constexpr auto horizontal = Orientation::Horizontal;
  return std::array<SettingInfo, kSettingCount>{{
      /*  0 */ RowSwitch(0, 0, "osc1.row1.on", 11),
      /*  1 */ RowSwitch(0, 1, "osc1.row2.on", 12),
      /*  2 */ RowSwitch(0, 2, "osc1.row3.on", 13),
      /*  3 */ RowSwitch(0, 3, "osc1.row4.on", 0),
      /*  4 */ RowSwitch(0, 4, "osc1.row5.on", 0),
      /*  5 */ RowSwitch(1, 0, "osc2.row1.on", 14),
      /*  6 */ RowSwitch(1, 1, "osc2.row2.on", 15),
      /*  7 */ RowSwitch(1, 2, "osc2.row3.on", 16),
      /*  8 */ RowSwitch(1, 3, "osc2.row4.on", 0),
      /*  9 */ RowSwitch(1, 4, "osc2.row5.on", 0),
      /* 10 */ RowSwitch(2, 0, "osc3.row1.on", 17),
      /* 11 */ RowSwitch(2, 1, "osc3.row2.on", 18),
      /* 12 */ RowSwitch(2, 2, "osc3.row3.on", 19),
      /* 13 */ RowSwitch(2, 3, "osc3.row4.on", 0),
      /* 14 */ RowSwitch(2, 4, "osc3.row5.on", 0),
      /* 15 */ OscSwitch(0, "osc1.on", 1, 20),
      /* 16 */ OscSwitch(1, "osc2.on", 0, 21),
      /* 17 */ OscSwitch(2, "osc3.on", 0, 22),
      /* 18 */ Multiply(0, 0, "osc1.row1.multiply", 1),
      /* 19 */ Multiply(0, 1, "osc1.row2.multiply", 2),
      /* 20 */ Multiply(0, 2, "osc1.row3.multiply", 3),
      /* 21 */ Multiply(0, 3, "osc1.row4.multiply", 4),
      /* 22 */ Multiply(0, 4, "osc1.row5.multiply", 5),
      /* 23 */ Multiply(1, 0, "osc2.row1.multiply", 23),
      /* 24 */ Multiply(1, 1, "osc2.row2.multiply", 24),
      /* 25 */ Multiply(1, 2, "osc2.row3.multiply", 25),
      /* 26 */ Multiply(1, 3, "osc2.row4.multiply", 26),
      /* 27 */ Multiply(1, 4, "osc2.row5.multiply", 27),
      /* 28 */ Multiply(2, 0, "osc3.row1.multiply", 33),
      /* 29 */ Multiply(2, 1, "osc3.row2.multiply", 34),
      /* 30 */ Multiply(2, 2, "osc3.row3.multiply", 35),
      /* 31 */ Multiply(2, 3, "osc3.row4.multiply", 36),
      /* 32 */ Multiply(2, 4, "osc3.row5.multiply", 37),
      /* 33 */ Divide(0, 0, "osc1.row1.divide", 6),
      /* 34 */ Divide(0, 1, "osc1.row2.divide", 7),
      /* 35 */ Divide(0, 2, "osc1.row3.divide", 8),
      /* 36 */ Divide(0, 3, "osc1.row4.divide", 9),
      /* 37 */ Divide(0, 4, "osc1.row5.divide", 10),
      /* 38 */ Divide(1, 0, "osc2.row1.divide", 28),
      /* 39 */ Divide(1, 1, "osc2.row2.divide", 29),
      /* 40 */ Divide(1, 2, "osc2.row3.divide", 30),
      /* 41 */ Divide(1, 3, "osc2.row4.divide", 31),
      /* 42 */ Divide(1, 4, "osc2.row5.divide", 32),
      /* 43 */ Divide(2, 0, "osc3.row1.divide", 38),
      /* 44 */ Divide(2, 1, "osc3.row2.divide", 39),
      /* 45 */ Divide(2, 2, "osc3.row3.divide", 40),
      /* 46 */ Divide(2, 3, "osc3.row4.divide", 41),
      /* 47 */ Divide(2, 4, "osc3.row5.divide", 42),
      /* 48 */ Envelope(0, "osc1.envelope"),
      /* 49 */ Envelope(1, "osc2.envelope"),
      /* 50 */ Envelope(2, "osc3.envelope"),
      // group, oscillator, name, control, index, orientation, minimum, maximum,
      // tick spacing, created with, start value, file position
      /* 51 */
      MainSlider(SettingGroup::NoteLength, -1, "length", "SliderLength", -1, horizontal, 100, 44100,
                 0, 100, 22500, 46),
      /* 52 */
      MainSlider(SettingGroup::Tone, 0, "tone", "VScroll1", -1, vertical, 1, 1000, 340, 60, 98, 43),
      /* 53 */
      MainSlider(SettingGroup::Detune, 1, "osc2.detune", "VScroll2", -1, vertical, -170, 170, 170,
                 60, 0, 44),
      /* 54 */
      MainSlider(SettingGroup::Detune, 2, "osc3.detune", "VScroll3", -1, vertical, -170, 170, 170,
                 60, 0, 45),
  }};
}();

// The numbering functions above and the table agree.
static_assert([] {
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    for (int row = 0; row < kRowsPerOscillator; ++row) {
      const SettingInfo& on = kSettings[RowSwitchSetting(osc, row)];
      const SettingInfo& m = kSettings[MultiplySetting(osc, row)];
      const SettingInfo& d = kSettings[DivideSetting(osc, row)];
      if (on.group != SettingGroup::RowSwitch || on.osc != osc || on.row != row) return false;
      if (m.group != SettingGroup::Multiply || m.osc != osc || m.row != row) return false;
      if (d.group != SettingGroup::Divide || d.osc != osc || d.row != row) return false;
    }
    if (kSettings[OscSwitchSetting(osc)].group != SettingGroup::OscSwitch) return false;
    if (kSettings[EnvelopeSetting(osc)].osc != osc) return false;
  }
  return kSettings[kLengthSetting].group == SettingGroup::NoteLength &&
         kSettings[kToneSetting].group == SettingGroup::Tone &&
         kSettings[kDetune2Setting].osc == 1 && kSettings[kDetune3Setting].osc == 2;
}());

constexpr int StartValue(SettingId id) {
  return kSettings[id].startValue;
}

// The setting of the detune of oscillator 2 or 3 (osc 1 or 2).
constexpr SettingId DetuneSetting(int osc) {
  return osc == 1 ? kDetune2Setting : kDetune3Setting;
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
