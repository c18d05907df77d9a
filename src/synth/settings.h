#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vorix {

// Every setting of a note, by what it means. Two tables are the one place
// that declares a setting: kSettings has a row for each setting (which
// oscillator and row it belongs to, its range, tick spacing, start value, the
// control that holds it on the windows and where a preset file keeps it), and
// kSettingGroups a row for each group of settings (what a change does, the
// names of its controls and undo steps, and vorix-render's flag). The
// windows, the undo history, the session, the preset code and the
// command-line renderer all read them; the setting numbers follow the table.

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

// The oscillator (1 or 2, counting from 0) whose panel that window is.
constexpr int PanelOscillator(Window panel) {
  return panel == Window::Osc2 ? 1 : 2;
}
enum class ControlKind { Slider, CheckBox };
enum class Orientation { Horizontal, Vertical };

inline constexpr int kOscillatorCount = 3;
inline constexpr int kRowsPerOscillator = 5;
inline constexpr int kModRowCount = kOscillatorCount * kRowsPerOscillator;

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

// Settings are numbered by their place in kSettings, which is the order of the
// preset record: row switches of oscillators 1..3, oscillator switches,
// Multiply of oscillators 1..3, Divide of oscillators 1..3, envelopes, note
// length, and tone with the two detunes. Oscillators and rows count from 0 in
// code.
using SettingId = int;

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

// Every setting, one row each; a setting's number is its place here.
inline constexpr auto kSettings = [] {
  using namespace detail;
  constexpr auto vertical = Orientation::Vertical;
  constexpr auto horizontal = Orientation::Horizontal;
  return std::to_array<SettingInfo>({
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
  });
}();

inline constexpr int kSettingCount = static_cast<int>(kSettings.size());

// The number of values in a preset file: one for each setting it carries.
inline constexpr int kPresetFileFieldCount = [] {
  int carried = 0;
  for (const SettingInfo& setting : kSettings) carried += setting.filePosition > 0 ? 1 : 0;
  return carried;
}();

// The number of the setting of the group, oscillator and row; kSettingCount
// when the table has none.
constexpr SettingId FindSetting(SettingGroup group, int osc, int row) {
  for (SettingId id = 0; id < kSettingCount; ++id) {
    const SettingInfo& info = kSettings[id];
    if (info.group == group && info.osc == osc && info.row == row) return id;
  }
  return kSettingCount;
}

// The settings by meaning. A group's settings of several oscillators and rows
// stand together in the table, oscillator by oscillator, row by row; the
// static_assert below holds the table to it.
constexpr SettingId RowSwitchSetting(int osc, int row) {
  constexpr SettingId first = FindSetting(SettingGroup::RowSwitch, 0, 0);
  return first + osc * kRowsPerOscillator + row;
}
constexpr SettingId OscSwitchSetting(int osc) {
  constexpr SettingId first = FindSetting(SettingGroup::OscSwitch, 0, -1);
  return first + osc;
}
constexpr SettingId MultiplySetting(int osc, int row) {
  constexpr SettingId first = FindSetting(SettingGroup::Multiply, 0, 0);
  return first + osc * kRowsPerOscillator + row;
}
constexpr SettingId DivideSetting(int osc, int row) {
  constexpr SettingId first = FindSetting(SettingGroup::Divide, 0, 0);
  return first + osc * kRowsPerOscillator + row;
}
constexpr SettingId EnvelopeSetting(int osc) {
  constexpr SettingId first = FindSetting(SettingGroup::Envelope, 0, -1);
  return first + osc;
}
inline constexpr SettingId kLengthSetting = FindSetting(SettingGroup::NoteLength, -1, -1);
inline constexpr SettingId kToneSetting = FindSetting(SettingGroup::Tone, 0, -1);
inline constexpr SettingId kDetune2Setting = FindSetting(SettingGroup::Detune, 1, -1);
inline constexpr SettingId kDetune3Setting = FindSetting(SettingGroup::Detune, 2, -1);

// The numbering functions above and the table agree.
constexpr bool NumberingFollowsTheTable() {
  const auto is = [](SettingId id, SettingGroup group, int osc, int row) {
    return id >= 0 && id < kSettingCount && kSettings[id].group == group &&
           kSettings[id].osc == osc && kSettings[id].row == row;
  };
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    for (int row = 0; row < kRowsPerOscillator; ++row) {
      if (!is(RowSwitchSetting(osc, row), SettingGroup::RowSwitch, osc, row)) return false;
      if (!is(MultiplySetting(osc, row), SettingGroup::Multiply, osc, row)) return false;
      if (!is(DivideSetting(osc, row), SettingGroup::Divide, osc, row)) return false;
    }
    if (!is(OscSwitchSetting(osc), SettingGroup::OscSwitch, osc, -1)) return false;
    if (!is(EnvelopeSetting(osc), SettingGroup::Envelope, osc, -1)) return false;
  }
  return is(kLengthSetting, SettingGroup::NoteLength, -1, -1) &&
         is(kToneSetting, SettingGroup::Tone, 0, -1) &&
         is(kDetune2Setting, SettingGroup::Detune, 1, -1) &&
         is(kDetune3Setting, SettingGroup::Detune, 2, -1);
}
static_assert(NumberingFollowsTheTable(),
              "a group's settings stand together, oscillator by oscillator, row by row");

// What changing a setting's value does besides being read by the next note
// (see SettingChanged in setting_change.h).
enum class FollowUp {
  None,
  ResetModFactors,  // every modulator factor back to 1
  Tone,             // the three pitches follow the tone
  Detune,           // the pitch of the setting's oscillator follows its detune
  NoteLength,       // the note length follows the slider
};

// How vorix-render's command line sets a group's settings.
enum class FlagShape {
  None,           // no flag of its own (Multiply and Divide come with the row's flag)
  EachSetting,    // a flag for each setting, taking a whole number in its range
  PerOscillator,  // one flag, one whole number for each oscillator, separated by commas
  OscillatorsOn,  // one flag, the numbers of the oscillators switched on, or none
  Row,            // one flag, OSC:ROW:MULTIPLY:DIVIDE: the row's switch on, its sliders set
};

// What the settings of one group share. Texts are patterns, filled in for
// each setting by SettingText (setting_text.h): {osc} and {row} count from 1
// as the user does, {min}, {max} and {start} are the setting's range and
// start value, {oscs} and {rows} the ranges of oscillator and row numbers,
// {panel} is ", oscillator N" for a control on an oscillator's panel and
// nothing on the main window (whose right-click menu names the undo steps, so
// oscillator 1's rows need not say their oscillator).
struct SettingGroupInfo {
  SettingGroup group;
  ControlKind kind;  // the control every setting of the group has
  FollowUp followUp;
  bool bringsUpPanels;              // a change brings up the panel of every oscillator switched on
  std::string_view accessibleName;  // what a screen reader calls the control
  std::string_view accessibleDescription;  // and what it says about it
  std::string_view stepName;               // the undo step of a change, in the right-click menu
  FlagShape flagShape;
  std::string_view flag;       // the flag's name, "--detune{osc}"
  std::string_view flagValue;  // what the flag takes, as --help names it: "HZ"
  std::string_view flagHelp;   // its --help text; lines separated by '\n'
};

// One row for each group, in the order of SettingGroup.
inline constexpr auto kSettingGroups = std::to_array<SettingGroupInfo>({
    {.group = SettingGroup::RowSwitch,
     .kind = ControlKind::CheckBox,
     .followUp = FollowUp::ResetModFactors,
     .bringsUpPanels = false,
     .accessibleName = "Oscillator {osc}, row {row}, on",
     .accessibleDescription = "Switches modulator row {row} of oscillator {osc} on or off",
     .stepName = "Switch, row {row}{panel}",
     .flagShape = FlagShape::Row,
     .flag = "--row",
     .flagValue = "OSC:ROW:MULTIPLY:DIVIDE",
     .flagHelp = "switch on row ROW ({rows}) of oscillator OSC ({oscs}) with\n"
                 "Multiply {multiply} and Divide {divide}; may be repeated, a later one for\n"
                 "the same row wins (default: every row off)"},
    {.group = SettingGroup::Multiply,
     .kind = ControlKind::Slider,
     .followUp = FollowUp::None,
     .bringsUpPanels = false,
     .accessibleName = "Oscillator {osc}, row {row}, Multiply",
     .accessibleDescription = "Changes the frequency of modulator row {row}, from {min} to {max}",
     .stepName = "Multiply, row {row}{panel}",
     .flagShape = FlagShape::None,
     .flag = {},
     .flagValue = "MULTIPLY",
     .flagHelp = {}},
    {.group = SettingGroup::Divide,
     .kind = ControlKind::Slider,
     .followUp = FollowUp::None,
     .bringsUpPanels = false,
     .accessibleName = "Oscillator {osc}, row {row}, Divide",
     .accessibleDescription = "Changes the frequency of modulator row {row}, from {min} to {max}",
     .stepName = "Divide, row {row}{panel}",
     .flagShape = FlagShape::None,
     .flag = {},
     .flagValue = "DIVIDE",
     .flagHelp = {}},
    {.group = SettingGroup::Envelope,
     .kind = ControlKind::Slider,
     .followUp = FollowUp::None,
     .bringsUpPanels = false,
     .accessibleName = "Envelope of oscillator {osc}",
     .accessibleDescription = "The volume envelope, from decay on the left to attack on the right",
     .stepName = "Volume envelope, oscillator {osc}",
     .flagShape = FlagShape::PerOscillator,
     .flag = "--envelope",
     .flagValue = "A1,A2,A3",
     .flagHelp = "envelope balance of oscillators 1, 2, 3, each {min} to {max}:\n"
                 "the level starts at {max} minus it and ends at it (default {start})"},
    {.group = SettingGroup::Tone,
     .kind = ControlKind::Slider,
     .followUp = FollowUp::Tone,
     .bringsUpPanels = false,
     .accessibleName = "Tone of oscillator {osc}",
     .accessibleDescription =
         "The pitch in hertz, from {min} to {max} from the top; a letter key sets it too",
     .stepName = "Tone",
     .flagShape = FlagShape::EachSetting,
     .flag = "--tone",
     .flagValue = "HZ",
     .flagHelp = "pitch of oscillator {osc}, {min} to {max} (default {start})"},
    {.group = SettingGroup::Detune,
     .kind = ControlKind::Slider,
     .followUp = FollowUp::Detune,
     .bringsUpPanels = false,
     .accessibleName = "Detune of oscillator {osc}",
     .accessibleDescription =
         "Hertz added to the tone of oscillator 1, from {min} to {max} from the top",
     .stepName = "Detune, oscillator {osc}",
     .flagShape = FlagShape::EachSetting,
     .flag = "--detune{osc}",
     .flagValue = "HZ",
     .flagHelp = "added to the tone for oscillator {osc}, {min} to {max} (default {start})"},
    {.group = SettingGroup::OscSwitch,
     .kind = ControlKind::CheckBox,
     .followUp = FollowUp::None,
     .bringsUpPanels = true,
     .accessibleName = "Oscillator {osc}, on",
     .accessibleDescription = "Switches oscillator {osc} on or off",
     .stepName = "Switch, oscillator {osc}",
     .flagShape = FlagShape::OscillatorsOn,
     .flag = "--osc",
     .flagValue = "LIST|none",
     .flagHelp = "oscillators switched on, e.g. 1,3, numbers {oscs} (default {start})"},
    {.group = SettingGroup::NoteLength,
     .kind = ControlKind::Slider,
     .followUp = FollowUp::NoteLength,
     .bringsUpPanels = false,
     .accessibleName = "Note length",
     .accessibleDescription = "In samples, from {min} to {max}",
     .stepName = "Note length",
     .flagShape = FlagShape::EachSetting,
     .flag = "--length",
     .flagValue = "SAMPLES",
     .flagHelp = "note length, {min} to {max} samples (default {start})"},
});

inline constexpr int kSettingGroupCount = static_cast<int>(kSettingGroups.size());

constexpr const SettingGroupInfo& GroupInfo(SettingGroup group) {
  return kSettingGroups[static_cast<std::size_t>(group)];
}
constexpr const SettingGroupInfo& GroupOf(SettingId id) {
  return GroupInfo(kSettings[id].group);
}

// The group table has the row of each group at the group's place, and every
// setting belongs to a group it has, with the control the group has.
constexpr bool GroupTableCoversEverySetting() {
  for (int at = 0; at < kSettingGroupCount; ++at) {
    if (static_cast<int>(kSettingGroups[static_cast<std::size_t>(at)].group) != at) return false;
  }
  for (const SettingInfo& setting : kSettings) {
    const int group = static_cast<int>(setting.group);
    if (group < 0 || group >= kSettingGroupCount) return false;
    if (GroupInfo(setting.group).kind != setting.kind) return false;
  }
  return true;
}
static_assert(GroupTableCoversEverySetting(),
              "every setting's group needs its row in kSettingGroups, at the group's place, with "
              "the setting's control kind");

// Whether an order of settings names every setting exactly once.
template <std::size_t N>
constexpr bool NamesEverySettingOnce(const std::array<SettingId, N>& order) {
  if (N != static_cast<std::size_t>(kSettingCount)) return false;
  std::array<bool, kSettingCount> named{};
  for (SettingId id : order) {
    if (id < 0 || id >= kSettingCount || named[static_cast<std::size_t>(id)]) return false;
    named[static_cast<std::size_t>(id)] = true;
  }
  return true;
}

constexpr int StartValue(SettingId id) {
  return kSettings[id].startValue;
}

// The setting of the detune of oscillator 2 or 3 (osc 1 or 2).
constexpr SettingId DetuneSetting(int osc) {
  return FindSetting(SettingGroup::Detune, osc, -1);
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
