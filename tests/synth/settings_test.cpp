/*
 * Walks the settings table by setting number and compares it with what depends on it: preset file
 * positions, plain names, controls on three windows, group texts and the fields of a Patch.
 * Literal cases pin chosen rows of the table, while the loops also take in settings added later.
 * Helpers such as MultiplySetting(osc, row) turn places counted from 0 into setting numbers, which
 * index kSettings and are what GetSetting and SetSetting take. The checks on visiting orders are
 * static_asserts, so a failure there stops the build, not the test run.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "preset_lines.h"
#include "synth/patch.h"
#include "synth/setting_text.h"
#include "synth/settings.h"
#include "synth/tone_model.h"

namespace vorix {
namespace {

// Position 0 marks a setting the file does not carry. The set drops duplicates, so the checks work
// together: N carried settings, N distinct positions, the lowest 1 and the highest N leave no room
// for a gap or a repeat.
TEST(SettingsTable, PresetFilePositionsCoverTheFileOnce) {
  std::set<int> positions;
  int carried = 0;
  for (const SettingInfo& setting : kSettings) {
    if (setting.filePosition == 0) continue;
    ++carried;
    positions.insert(setting.filePosition);
  }
  EXPECT_EQ(carried, kPresetFileFieldCount);
  // Must be an ASSERT: with an empty set, the reads of begin and rbegin below would be undefined.
  ASSERT_EQ(positions.size(), static_cast<std::size_t>(kPresetFileFieldCount));
  EXPECT_EQ(*positions.begin(), 1);
  EXPECT_EQ(*positions.rbegin(), kPresetFileFieldCount);
}

// The line a preset file holds right after start-up, read off the table.
TEST(SettingsTable, StartValuesInFileOrderGiveTheStartUpPresetLine) {
  std::string fields[kPresetFileFieldCount];
  for (const SettingInfo& setting : kSettings) {
    if (setting.filePosition != 0) {
      // File positions count from 1 and the array from 0, so position 1 fills fields[0].
      fields[setting.filePosition - 1] = std::to_string(setting.startValue);
    }
  }
  std::string line;
  // The line is empty only before the first field, so a comma goes between fields and none stands
  // at either end.
  for (const std::string& field : fields) line += (line.empty() ? "" : ",") + field;
  EXPECT_EQ(line + "\r\n", testing::kStartPresetLine);
}

// The 55 controls that a preset file's format knows stand first in the
// table. Of them the file does not carry rows 4 and 5 and the envelopes; nor
// does it carry any setting after them, as its 46 values are fixed.
TEST(SettingsTable, UncarriedSettingsAreRowsFourAndFiveTheEnvelopesAndAnyLaterOne) {
  constexpr SettingId kFileFormatSettings = 55;
  ASSERT_GE(kSettingCount, kFileFormatSettings);
  for (SettingId id = 0; id < kSettingCount; ++id) {
    const SettingInfo& s = kSettings[id];
    // Of rows 4 and 5 (index 3 and 4) only the switches are missing; their Multiply and Divide are
    // in the file. That makes 2 switches on each of 3 oscillators and 3 envelopes, and 55 - 6 - 3
    // gives the 46 values.
    const bool uncarried = id >= kFileFormatSettings || (s.control == "ChkFm" && s.index >= 3) ||
                           s.control == "Sliderattack";
    EXPECT_EQ(s.filePosition == 0, uncarried) << s.control << "(" << s.index << ")";
  }
}

TEST(SettingsTable, PlainNamesAreUniqueAndCountAsTheUserDoes) {
  std::set<std::string_view> names;
  // insert reports false in its second member when the name is already there, so the failure
  // prints the repeated name.
  for (const SettingInfo& s : kSettings) EXPECT_TRUE(names.insert(s.name).second) << s.name;
  // The helpers count from 0 and the names from 1, so RowSwitchSetting(2, 4) is osc3.row5.on.
  const struct {
    SettingId id;
    std::string_view name;
  } cases[] = {
      {RowSwitchSetting(0, 0), "osc1.row1.on"},
      {RowSwitchSetting(2, 4), "osc3.row5.on"},
      {MultiplySetting(1, 2), "osc2.row3.multiply"},
      {DivideSetting(0, 4), "osc1.row5.divide"},
      {EnvelopeSetting(1), "osc2.envelope"},
      {OscSwitchSetting(2), "osc3.on"},
      {kToneSetting, "tone"},
      {kDetune2Setting, "osc2.detune"},
      {kDetune3Setting, "osc3.detune"},
      {kLengthSetting, "length"},
  };
  for (const auto& c : cases) EXPECT_EQ(kSettings[c.id].name, c.name);
}

// A row's controls stand on its oscillator's window, as elements r of the
// row arrays; everything else is on the main window.
TEST(SettingsTable, EachSettingsMeaningMatchesItsControl) {
  // Indexed by oscillator from 0. Oscillator 1 has no window of its own: its rows stand on the
  // main window.
  const Window windows[] = {Window::Main, Window::Osc2, Window::Osc3};
  for (const SettingInfo& s : kSettings) {
    SCOPED_TRACE(std::string(s.name));
    switch (s.group) {
      case SettingGroup::RowSwitch:
      case SettingGroup::Multiply:
      case SettingGroup::Divide:
        EXPECT_EQ(s.window, windows[s.osc]);
        EXPECT_EQ(s.index, s.row);
        EXPECT_EQ(s.control, s.group == SettingGroup::RowSwitch  ? "ChkFm"
                             : s.group == SettingGroup::Multiply ? "sliderFm"
                                                                 : "sliderharmon");
        break;
      case SettingGroup::Envelope:
      case SettingGroup::OscSwitch:
        EXPECT_EQ(s.window, Window::Main);
        // A row of -1 means the setting belongs to no row; an index of -1, as in the next group of
        // cases, means the control is no element of an array.
        EXPECT_EQ(s.row, -1);
        EXPECT_EQ(s.index, s.osc);
        break;
      case SettingGroup::Tone:
      case SettingGroup::Detune:
      case SettingGroup::NoteLength:
        EXPECT_EQ(s.window, Window::Main);
        EXPECT_EQ(s.row, -1);
        EXPECT_EQ(s.index, -1);
        break;
    }
  }
  // Both detunes pass the loop above with the same window, row and index, so only the control
  // names tell whether they are swapped.
  EXPECT_EQ(kSettings[DetuneSetting(1)].control, "VScroll2");
  EXPECT_EQ(kSettings[DetuneSetting(2)].control, "VScroll3");
}

// The expected table entry for one setting. createdWith and startValue are separate values and
// often differ: the tone has 60 and 98.
struct ControlCase {
  SettingId id;
  Window window;
  const char* control;
  int index;
  ControlKind kind;
  Orientation orientation;
  int minimum, maximum, tick, createdWith, startValue;
};

class SettingsTableControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(SettingsTableControl, DescribesItsControl) {
  const ControlCase& c = GetParam();
  const SettingInfo& s = kSettings[c.id];
  EXPECT_EQ(s.window, c.window);
  EXPECT_EQ(s.control, c.control);
  EXPECT_EQ(s.index, c.index);
  EXPECT_EQ(s.kind, c.kind);
  // Check boxes skip this, so the H in their cases only fills the place.
  if (c.kind == ControlKind::Slider) {
    EXPECT_EQ(s.orientation, c.orientation);
  }
  EXPECT_EQ(s.minimum, c.minimum);
  EXPECT_EQ(s.maximum, c.maximum);
  EXPECT_EQ(s.tickSpacing, c.tick);
  EXPECT_EQ(s.createdWith, c.createdWith);
  EXPECT_EQ(s.startValue, c.startValue);
}

constexpr auto H = Orientation::Horizontal;
constexpr auto V = Orientation::Vertical;
constexpr auto kSlider = ControlKind::Slider;
constexpr auto kCheck = ControlKind::CheckBox;

// The last five numbers of a case are minimum, maximum, tick spacing, createdWith and start value.
// The length, for example, runs from 100 to 44100 with tick spacing 0, is created with 100 and
// starts at 22500.
INSTANTIATE_TEST_SUITE_P(
    Controls, SettingsTableControl,
    ::testing::Values(
        ControlCase{kToneSetting, Window::Main, "VScroll1", -1, kSlider, V, 1, 1000, 340, 60, 98},
        ControlCase{kDetune2Setting, Window::Main, "VScroll2", -1, kSlider, V, -170, 170, 170, 60,
                    0},
        ControlCase{kDetune3Setting, Window::Main, "VScroll3", -1, kSlider, V, -170, 170, 170, 60,
                    0},
        ControlCase{kLengthSetting, Window::Main, "SliderLength", -1, kSlider, H, 100, 44100, 0,
                    100, 22500},
        ControlCase{EnvelopeSetting(2), Window::Main, "Sliderattack", 2, kSlider, H, 0, 1500, 750,
                    0, 0},
        ControlCase{OscSwitchSetting(0), Window::Main, "Check1", 0, kCheck, H, 0, 2, 0, 1, 1},
        ControlCase{OscSwitchSetting(1), Window::Main, "Check1", 1, kCheck, H, 0, 2, 0, 0, 0},
        ControlCase{RowSwitchSetting(0, 4), Window::Main, "ChkFm", 4, kCheck, H, 0, 2, 0, 0, 0},
        ControlCase{RowSwitchSetting(2, 0), Window::Osc3, "ChkFm", 0, kCheck, H, 0, 2, 0, 0, 0},
        ControlCase{MultiplySetting(1, 3), Window::Osc2, "sliderFm", 3, kSlider, H, 1, 16, 2, 2, 2},
        ControlCase{DivideSetting(2, 4), Window::Osc3, "sliderharmon", 4, kSlider, H, 1, 16, 2, 2,
                    2}));

// Every group this test knows; under -Werror, -Wswitch stops the build here
// when a group comes that it does not know, so the next test covers it.
constexpr bool KnownGroup(SettingGroup group) {
  // Keep this without a default label, which would silence -Wswitch. A number that names no group
  // matches no case and falls through to false.
  switch (group) {
    case SettingGroup::RowSwitch:
    case SettingGroup::Multiply:
    case SettingGroup::Divide:
    case SettingGroup::Envelope:
    case SettingGroup::Tone:
    case SettingGroup::Detune:
    case SettingGroup::OscSwitch:
    case SettingGroup::NoteLength:
      return true;
  }
  return false;
}

TEST(SettingGroups, EveryGroupHasItsRowAndEveryRowItsTexts) {
  int known = 0;
  // Goes one past the table on purpose. A group added to the enum and to KnownGroup but not to
  // kSettingGroups is met at that extra number and fails the ASSERT_LT, before GroupInfo is asked
  // for a row that is not there.
  for (int at = 0; at < kSettingGroupCount + 1; ++at) {
    const auto group = static_cast<SettingGroup>(at);
    if (!KnownGroup(group)) continue;
    ++known;
    ASSERT_LT(at, kSettingGroupCount) << "group " << at << " has no row in kSettingGroups";
    const SettingGroupInfo& info = GroupInfo(group);
    EXPECT_EQ(info.group, group);
    EXPECT_FALSE(info.accessibleName.empty()) << at;
    EXPECT_FALSE(info.accessibleDescription.empty()) << at;
    EXPECT_FALSE(info.stepName.empty()) << at;
    // A group has both a flag and a flag shape, or neither.
    EXPECT_EQ(info.flag.empty(), info.flagShape == FlagShape::None) << at;
  }
  // Groups must be numbered from 0 without a gap; a number in the range that KnownGroup refuses
  // leaves this count short.
  EXPECT_EQ(known, kSettingGroupCount);
}

// The windows' names of every setting are whole: no placeholder is left.
TEST(SettingGroups, NamesFillInForEverySetting) {
  for (SettingId id = 0; id < kSettingCount; ++id) {
    const SettingGroupInfo& group = GroupOf(id);
    for (std::string_view pattern :
         {group.accessibleName, group.accessibleDescription, group.stepName}) {
      // SettingText leaves a placeholder it does not know as it stands, so a brace still in the
      // result betrays a misspelt one.
      EXPECT_EQ(SettingText(pattern, id).find('{'), std::string::npos)
          << kSettings[id].name << ": " << pattern;
    }
  }
}

TEST(SettingText, FillsInTheSettingsNumbersAndRange) {
  // Competes with the setting's own start value under the same name, to show that the caller's
  // text wins.
  const TextField start[] = {{"start", "0,0,0"}};
  const struct {
    std::string_view pattern;
    SettingId id;
    std::span<const TextField> extra;
    std::string text;
  } cases[] = {
      {"Oscillator {osc}, row {row}, Multiply",
       MultiplySetting(1, 2),
       {},
       "Oscillator 2, row 3, Multiply"},
      {"from {min} to {max}, at {start}", kDetune2Setting, {}, "from -170 to 170, at 0"},
      {"OSC {oscs}, ROW {rows}", kToneSetting, {}, "OSC 1 to 3, ROW 1 to 5"},
      // Rows on a panel say their oscillator; oscillator 1's, on the main window, do not.
      {"Divide, row {row}{panel}", DivideSetting(1, 0), {}, "Divide, row 1, oscillator 2"},
      {"Divide, row {row}{panel}", DivideSetting(0, 4), {}, "Divide, row 5"},
      // What the caller gives comes first; what nobody knows stays.
      {"(default {start})", EnvelopeSetting(0), start, "(default 0,0,0)"},
      {"{min}{unknown} {", kLengthSetting, {}, "100{unknown} {"},
  };
  // For MultiplySetting(1, 2), {osc} becomes 2 and {row} becomes 3, as both are shown counting
  // from 1. A brace that is never closed is kept as plain text.
  for (const auto& c : cases) EXPECT_EQ(SettingText(c.pattern, c.id, c.extra), c.text) << c.pattern;
}

// The envelopes' flag says the level starts at the maximum minus the value.
TEST(SettingGroups, EnvelopeMaximumIsTheEnvelopeScale) {
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    // With a maximum of 1500, a slider at its top makes the level start at 1500 - 1500 = 0; a
    // maximum above the scale would make it start below zero.
    EXPECT_EQ(kSettings[EnvelopeSetting(osc)].maximum, EnvelopeScale);
  }
}

// An order of visits must name every setting once: the check the preset
// order is held to at compile time.
constexpr std::array<SettingId, kSettingCount> InTableOrder() {
  std::array<SettingId, kSettingCount> order{};
  for (SettingId id = 0; id < kSettingCount; ++id) order[id] = id;
  return order;
}
static_assert(NamesEverySettingOnce(InTableOrder()));
static_assert(!NamesEverySettingOnce([] {
  auto order = InTableOrder();
  order[kLengthSetting] = kToneSetting;  // the length missed, the tone twice
  return order;
}()));
static_assert(!NamesEverySettingOnce([] {
  auto order = InTableOrder();
  // The first number past the table. The check has to refuse it before using it as an index, since
  // an access out of range is no constant expression and would not compile.
  order[0] = kSettingCount;
  return order;
}()));
// Both numbers are valid and distinct, so only the length of the order can give it away.
static_assert(!NamesEverySettingOnce(std::array<SettingId, 2>{0, 1}));

TEST(Patch, DefaultHoldsEveryStartValue) {
  const Patch patch;
  for (SettingId id = 0; id < kSettingCount; ++id) {
    EXPECT_EQ(GetSetting(patch, id), kSettings[id].startValue)
        << kSettings[id].control << "(" << kSettings[id].index << ")";
  }
}

// Each setting number reaches its own field and no other.
TEST(Patch, EverySettingHasAFieldOfItsOwn) {
  for (SettingId id = 0; id < kSettingCount; ++id) {
    // A new patch for each setting, so that a value written in an earlier round cannot hide a
    // wrong write in this one.
    Patch patch;
    // Slider values differ by setting number, so two settings sharing a field cannot look alike.
    // Many lie outside the slider's range (Multiply ends at 16), so SetSetting has to store what
    // it is given without clamping.
    const int value = kSettings[id].kind == ControlKind::CheckBox ? 2 : 1000 + id;
    SetSetting(patch, id, value);
    for (SettingId other = 0; other < kSettingCount; ++other) {
      EXPECT_EQ(GetSetting(patch, other), other == id ? value : kSettings[other].startValue)
          << "set " << id << ", read " << other;
    }
  }
}

// Writes the fields directly and reads them by number. The round trip above would still pass if
// GetSetting and SetSetting agreed on the wrong field, such as Multiply and Divide exchanged; this
// would not.
TEST(Patch, FieldsMatchTheirSettingNumbers) {
  Patch patch;
  patch.rows[1][3].multiply = 7;
  patch.rows[2][4].divide = 9;
  patch.rows[0][2].on = 1;
  patch.oscOn[2] = 1;
  patch.envelope[1] = 300;
  EXPECT_EQ(GetSetting(patch, MultiplySetting(1, 3)), 7);
  EXPECT_EQ(GetSetting(patch, DivideSetting(2, 4)), 9);
  EXPECT_EQ(GetSetting(patch, RowSwitchSetting(0, 2)), 1);
  EXPECT_EQ(GetSetting(patch, OscSwitchSetting(2)), 1);
  EXPECT_EQ(GetSetting(patch, EnvelopeSetting(1)), 300);
}

// A check box can also hold 2, which must count as off. The free function, the row and the
// oscillator switch are each tried, so code that tests for nonzero instead of 1 fails here.
TEST(Patch, OnlyCheckValueOneCountsAsOn) {
  EXPECT_FALSE(IsOn(0));
  EXPECT_TRUE(IsOn(1));
  EXPECT_FALSE(IsOn(2));
  Patch patch;
  patch.rows[0][0].on = 2;
  patch.oscOn[0] = 2;
  EXPECT_FALSE(patch.rows[0][0].IsOn());
  EXPECT_FALSE(patch.OscillatorOn(0));
}

}  // namespace
}  // namespace vorix
