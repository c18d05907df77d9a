/*
 * Checks the preset record in memory: where each setting's element stands, which types an element
 * can hold, and how values pass between record and controls. RecordingControls stands in for the
 * real controls; capturing reads from it, and applying writes to it in the order of kPresetOrder.
 * Applying first turns the whole record into control values, limiting sliders and refusing what
 * does not fit, so a bad element leaves the controls untouched. The later tests cover the state
 * before anything is saved, where the elements a file carries are empty and the others hold start
 * values.
 */
#include "presets/preset_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace vorix {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The 55 elements that mirror the controls a preset file's format knows;
// a setting added to the table later has its element after them.
constexpr SettingId kFileFormatSettings = 55;

// The record's elements stand in the order of its fields: fmOn1, fmOn2,
// fmOn3, oscOn, multiply1..3, divide1..3, envelope, lengthValue, tuning.
TEST(PresetRecordTest, ElementsStandInTheOrderOfTheRecordsFields) {
  const struct {
    const char* field;
    int size;
    SettingId first;
  } fields[] = {
      {"fmOn1", 5, RowSwitchSetting(0, 0)},
      {"fmOn2", 5, RowSwitchSetting(1, 0)},
      {"fmOn3", 5, RowSwitchSetting(2, 0)},
      {"oscOn", 3, OscSwitchSetting(0)},
      {"multiply1", 5, MultiplySetting(0, 0)},
      {"multiply2", 5, MultiplySetting(1, 0)},
      {"multiply3", 5, MultiplySetting(2, 0)},
      {"divide1", 5, DivideSetting(0, 0)},
      {"divide2", 5, DivideSetting(1, 0)},
      {"divide3", 5, DivideSetting(2, 0)},
      {"envelope", 3, EnvelopeSetting(0)},
      {"lengthValue", 1, kLengthSetting},
      {"tuning", 3, kToneSetting},
  };
  // Setting ids are positions in the record, so each field must begin where the sizes before it
  // add up to: the row switches take 15, so oscOn begins at 15, multiply1 at 18, envelope at 48,
  // lengthValue at 51 and tuning at 52, which ends at 55.
  int at = 0;
  for (const auto& f : fields) {
    EXPECT_EQ(f.first, at) << f.field;
    at += f.size;
  }
  EXPECT_EQ(at, kFileFormatSettings);
  EXPECT_GE(kSettingCount, kFileFormatSettings);
  EXPECT_EQ(kDetune3Setting, kToneSetting + 2);
  PresetRecord record;
  // Comparing addresses shows that Element gives access to the record's own storage, which is what
  // lets callers assign through it.
  EXPECT_EQ(&Element(record, kDetune2Setting), &record.elements[kToneSetting + 1]);
}

TEST(PresetRecordTest, ElementsConvertToTheControlsWidths) {
  // An empty element converts to 0, and a number that does not fit gives nullopt instead of being
  // cut. The pairs stand on both sides of each limit: -32768 fits 16 bits and -32769 does not,
  // 2147483647 fits 32 bits and 2147483648 does not.
  const struct {
    PresetElement element;
    std::optional<std::int16_t> asInt16;
    std::optional<std::int32_t> asInt32;
  } cases[] = {
      {std::monostate{}, 0, 0},
      {std::int16_t{-2}, -2, -2},
      {std::int32_t{44100}, std::nullopt, 44100},
      {std::int32_t{32767}, 32767, 32767},
      {PresetNumber{-32768}, -32768, -32768},
      {PresetNumber{-32769}, std::nullopt, -32769},
      {PresetNumber{2147483647}, std::nullopt, 2147483647},
      {PresetNumber{2147483648}, std::nullopt, std::nullopt},
      {PresetNumber{-2147483649}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element.index());
    EXPECT_EQ(ToInt16(c.element), c.asInt16);
    EXPECT_EQ(ToInt32(c.element), c.asInt32);
  }
}

TEST(PresetRecordTest, TheCommandsOrderRunsRowByRowThenSwitchesEnvelopesTonesLengthAndAnyLater) {
  std::vector<SettingId> expected;
  for (int row = 0; row < kRowsPerOscillator; ++row) {
    for (int osc = 0; osc < kOscillatorCount; ++osc) {
      expected.push_back(MultiplySetting(osc, row));
      expected.push_back(DivideSetting(osc, row));
    }
    // The row's three switches follow its six sliders, so a row adds nine settings and the five
    // rows 45.
    for (int osc = 0; osc < kOscillatorCount; ++osc) expected.push_back(RowSwitchSetting(osc, row));
  }
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    expected.push_back(OscSwitchSetting(osc));
    expected.push_back(EnvelopeSetting(osc));
  }
  // The length comes last here, although in the record it stands before the three tones.
  for (SettingId id : {kToneSetting, kDetune2Setting, kDetune3Setting, kLengthSetting}) {
    expected.push_back(id);
  }
  // Then any setting added later, in the table's order.
  for (SettingId id = kFileFormatSettings; id < kSettingCount; ++id) expected.push_back(id);
  EXPECT_THAT(kPresetOrder, ElementsAreArray(expected));
}

// Controls that keep their values and the order they were set in.
class RecordingControls final : public SettingControls {
 public:
  RecordingControls() {
    for (SettingId id = 0; id < kSettingCount; ++id) values[id] = StartValue(id);
  }
  // Reads are not logged, so setOrder stays empty as long as nothing sets a control.
  int ControlValue(SettingId id) override { return values[id]; }
  // Keeps the value without limiting it, so a test sees exactly what the code under test passed
  // in.
  void SetControlValue(SettingId id, int value) override {
    values[id] = value;
    setOrder.push_back(id);
  }

  ControlValues values{};
  std::vector<SettingId> setOrder;
};

TEST(PresetRecordTest, CaptureStoresSwitchesAs16BitAndSlidersAs32BitValues) {
  RecordingControls controls;
  // A file does not carry this switch of row 5, but the record does, so capturing must store it as
  // well.
  controls.values[RowSwitchSetting(2, 4)] = 2;
  controls.values[kDetune3Setting] = -170;
  PresetRecord record;
  CapturePreset(controls, record);
  for (SettingId id = 0; id < kSettingCount; ++id) {
    const PresetElement& element = Element(record, id);
    if (kSettings[id].kind == ControlKind::CheckBox) {
      // ASSERT stops the test here if the type is wrong; std::get on the next line would throw.
      ASSERT_TRUE(std::holds_alternative<std::int16_t>(element)) << id;
      EXPECT_EQ(std::get<std::int16_t>(element), controls.values[id]) << id;
    } else {
      ASSERT_TRUE(std::holds_alternative<std::int32_t>(element)) << id;
      EXPECT_EQ(std::get<std::int32_t>(element), controls.values[id]) << id;
    }
  }
  EXPECT_THAT(controls.setOrder, IsEmpty());
}

TEST(PresetRecordTest, ApplySetsEveryControlInTheCommandsOrder) {
  PresetRecord record = StartPresetRecord();
  // The record mixes types on purpose: a number as the reader stores it, an empty element, and
  // start values for the rest. Applying has to convert all of them.
  Element(record, kToneSetting) = PresetNumber{440};
  Element(record, EnvelopeSetting(1)) = std::monostate{};
  RecordingControls controls;
  ASSERT_TRUE(ApplyPreset(record, controls));
  EXPECT_THAT(controls.setOrder, ElementsAreArray(kPresetOrder));
  EXPECT_EQ(controls.values[kToneSetting], 440);
  EXPECT_EQ(controls.values[EnvelopeSetting(1)], 0);
}

TEST(PresetRecordTest, SliderValuesBeyondTheirRangeAreLimitedToIt) {
  // The cases lie just outside a range, far outside it or, for 1500, exactly on its end. The
  // lowest 32-bit value is still limited to the slider's range; one below it is refused, as the
  // next test shows.
  const struct {
    SettingId id;
    std::int64_t value;
    int expected;
  } cases[] = {
      {kLengthSetting, 50000, 44100},     {kLengthSetting, 99, 100},
      {kLengthSetting, -2147483648, 100}, {kToneSetting, 0, 1},
      {kToneSetting, 1001, 1000},         {kDetune2Setting, -171, -170},
      {kDetune3Setting, 2147483647, 170}, {MultiplySetting(1, 2), 17, 16},
      {DivideSetting(2, 0), 0, 1},        {EnvelopeSetting(0), -1, 0},
      {EnvelopeSetting(2), 1501, 1500},   {EnvelopeSetting(2), 1500, 1500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " = " + std::to_string(c.value));
    PresetRecord record = StartPresetRecord();
    Element(record, c.id) = PresetNumber{c.value};
    ControlValues values{};
    ASSERT_TRUE(PresetControlValues(record, values));
    EXPECT_EQ(values[c.id], c.expected);
  }
}

TEST(PresetRecordTest, AValueNoControlTakesFailsAndNoControlIsSet) {
  // A setting that a file carries is named by its file position, any other by its control. 65538
  // would become a valid 2 if it were cut to 16 bits, so the switch check has to see the full
  // number.
  const struct {
    SettingId id;
    PresetElement element;
    std::string reason;
  } cases[] = {
      {OscSwitchSetting(0), PresetNumber{3}, "value 20 is 3, but a switch takes 0, 1 or 2"},
      {RowSwitchSetting(1, 0), PresetNumber{-1}, "value 14 is -1, but a switch takes 0, 1 or 2"},
      {RowSwitchSetting(2, 2), PresetNumber{65538},
       "value 19 is 65538, but a switch takes 0, 1 or 2"},
      {RowSwitchSetting(0, 4), std::int16_t{7},
       "the kept value of ChkFm(4) is 7, but a switch takes 0, 1 or 2"},
      {kLengthSetting, PresetNumber{3000000000},
       "value 46 is 3000000000, beyond what a slider holds"},
      {MultiplySetting(0, 0), PresetNumber{-2147483649},
       "value 1 is -2147483649, beyond what a slider holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    PresetRecord record = StartPresetRecord();
    // Set after the failing one in the commands' order, so a half-done apply would show.
    Element(record, kLengthSetting) = PresetNumber{30000};
    // In the case of the note length this replaces the 30000 just stored.
    Element(record, c.id) = c.element;
    RecordingControls controls;
    const Status status = ApplyPreset(record, controls);
    EXPECT_EQ(status.message(), c.reason);
    EXPECT_THAT(controls.setOrder, IsEmpty());
  }
}

// Before anything is saved or read, an element a file carries is empty, and
// one it does not carry holds its setting's start value at its control's
// width, which is what New and Open give that setting then.
TEST(PresetRecordTest, AFreshRecordHoldsTheStartValueOfEverySettingAFileDoesNotCarry) {
  const PresetRecord fresh;
  int uncarried = 0;
  for (SettingId id = 0; id < kSettingCount; ++id) {
    SCOPED_TRACE(std::string(kSettings[id].name));
    const PresetElement& element = Element(fresh, id);
    if (kSettings[id].filePosition > 0) {
      EXPECT_TRUE(std::holds_alternative<std::monostate>(element));
      continue;
    }
    ++uncarried;
    EXPECT_EQ(element, ControlElement(kSettings[id], StartValue(id)));
    // The envelopes and rows 4 and 5 take 0, as an empty element gives.
    const SettingInfo& info = kSettings[id];
    if (info.group == SettingGroup::Envelope ||
        (info.group == SettingGroup::RowSwitch && info.row >= 3)) {
      EXPECT_EQ(ToInt32(element), ToInt32(PresetElement{}));
    }
  }
  // Of the 55 settings the file format knows, nine are not carried: the switches of rows 4 and 5
  // for three oscillators, and three envelopes.
  EXPECT_EQ(uncarried, kSettingCount - kPresetFileFieldCount);
  ControlValues values{};
  ASSERT_TRUE(PresetControlValues(fresh, values));
  for (SettingId id = 0; id < kSettingCount; ++id) {
    // The carried elements are empty and convert to 0, limited to the slider's range, which need
    // not be their start value, so they are left out of the comparison.
    if (kSettings[id].filePosition == 0) {
      EXPECT_EQ(values[id], StartValue(id)) << id;
    }
  }
}

// A setting that a file does not carry and that starts elsewhere than 0, such
// as a master gain, keeps its start value too.
TEST(PresetRecordTest, ASettingAFileDoesNotCarryStartsAtItsStartValueWhateverItIs) {
  // Builds a setting that need not exist in the table by copying the note length's entry and
  // replacing what matters here. The range is 0 to 2 for a switch and 0 to 100 for a slider, which
  // has room for each start value used below.
  const auto setting = [](ControlKind kind, int start, int filePosition) {
    SettingInfo info = kSettings[kLengthSetting];
    info.kind = kind;
    info.minimum = 0;
    info.maximum = kind == ControlKind::CheckBox ? 2 : 100;
    info.startValue = start;
    info.filePosition = filePosition;
    return info;
  };
  // The kind decides the width, 16 bits for a switch and 32 for a slider, while any file position
  // above 0 gives an empty element whatever the start value is.
  const struct {
    const char* name;
    SettingInfo setting;
    PresetElement expected;
  } cases[] = {
      {"a gain slider", setting(ControlKind::Slider, 100, 0), std::int32_t{100}},
      {"a switch that starts on", setting(ControlKind::CheckBox, 1, 0), std::int16_t{1}},
      {"a slider at 0", setting(ControlKind::Slider, 0, 0), std::int32_t{0}},
      {"a carried slider", setting(ControlKind::Slider, 100, 47), std::monostate{}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ElementBeforeAnySave(c.setting), c.expected) << c.name;
  }
}

TEST(PresetRecordTest, TheStartRecordHoldsEveryStartValue) {
  const PresetRecord record = StartPresetRecord();
  ControlValues values{};
  // The conversion limits sliders to their range, so this also shows that no start value lies
  // outside its own control's range.
  ASSERT_TRUE(PresetControlValues(record, values));
  for (SettingId id = 0; id < kSettingCount; ++id) EXPECT_EQ(values[id], StartValue(id)) << id;
}

}  // namespace
}  // namespace vorix
