#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "synth/setting_controls.h"
#include "synth/settings.h"
#include "synth/status.h"

namespace vorix {

// A number as a preset file spelled it, already rounded to the nearest whole
// number, halves to the even one. Magnitudes far beyond any control's range
// are held at this bound, which still fits no control.
inline constexpr std::int64_t kPresetNumberBound = std::int64_t{1} << 40;
struct PresetNumber {
  std::int64_t value = 0;
  friend bool operator==(const PresetNumber&, const PresetNumber&) = default;
};

// One element of the preset record: empty until something is stored in it;
// a check box value (16 bits) or a slider value (32 bits) when captured from
// the controls; or what the reader found in a file.
using PresetElement = std::variant<std::monostate, std::int16_t, std::int32_t, PresetNumber>;

// A setting's value as the element of its control's width: 16 bits for a
// check box, 32 for a slider.
constexpr PresetElement ControlElement(const SettingInfo& setting, int value) {
  if (setting.kind == ControlKind::CheckBox) return static_cast<std::int16_t>(value);
  return static_cast<std::int32_t>(value);
}

// What a setting's element holds before anything is saved or read. An
// element a preset file carries is empty: every read fills it before it
// reaches a control. One the file does not carry reaches its control from
// here at an Open or New before the first Save, so it holds the setting's
// start value: the setting starts there as it starts in vorix-render and the
// plug-in. For the envelopes and rows 4 and 5 that is 0, as an empty element
// would give.
constexpr PresetElement ElementBeforeAnySave(const SettingInfo& setting) {
  if (setting.filePosition > 0) return std::monostate{};
  return ControlElement(setting, setting.startValue);
}

constexpr std::array<PresetElement, kSettingCount> ElementsBeforeAnySave() {
  std::array<PresetElement, kSettingCount> elements;
  for (SettingId id = 0; id < kSettingCount; ++id) {
    elements[id] = ElementBeforeAnySave(kSettings[id]);
  }
  return elements;
}

// The one preset the program holds in memory: one element per setting, in
// the order of the settings table, which is the order of the record's fields
// (fmOn1..3, oscOn, multiply1..3, divide1..3, envelope, lengthValue, tuning).
// A fresh record is the program's before anything is saved or read.
struct PresetRecord {
  std::array<PresetElement, kSettingCount> elements = ElementsBeforeAnySave();

  friend bool operator==(const PresetRecord&, const PresetRecord&) = default;
};

// The element that mirrors a setting's control.
inline PresetElement& Element(PresetRecord& record, SettingId id) {
  return record.elements[id];
}
inline const PresetElement& Element(const PresetRecord& record, SettingId id) {
  return record.elements[id];
}

// An element as a control's value: empty gives 0, a number that does not fit
// the width gives nothing.
std::optional<std::int16_t> ToInt16(const PresetElement& element);
std::optional<std::int32_t> ToInt32(const PresetElement& element);

// The settings in the order the preset commands visit their controls:
// row by row the sliders and switches of the three oscillators, then the
// oscillator switches with the envelopes, then tone, detunes and length,
// then any other setting.
inline constexpr std::array<SettingId, kSettingCount> kPresetOrder = [] {
  std::array<SettingId, kSettingCount> order{};
  int at = 0;
  for (int row = 0; row < kRowsPerOscillator; ++row) {
    for (int osc = 0; osc < kOscillatorCount; ++osc) {
      order[at++] = MultiplySetting(osc, row);
      order[at++] = DivideSetting(osc, row);
    }
    for (int osc = 0; osc < kOscillatorCount; ++osc) order[at++] = RowSwitchSetting(osc, row);
  }
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    order[at++] = OscSwitchSetting(osc);
    order[at++] = EnvelopeSetting(osc);
  }
  order[at++] = kToneSetting;
  order[at++] = kDetune2Setting;
  order[at++] = kDetune3Setting;
  order[at++] = kLengthSetting;
  // Any setting not named above comes last, in the table's order.
  for (SettingId id = 0; id < kSettingCount; ++id) {
    bool named = false;
    for (int k = 0; k < at; ++k) named = named || order[k] == id;
    if (!named) order[at++] = id;
  }
  return order;
}();
// A setting the order missed would be left out of New, Open Preset and Save
// Preset, and another visited twice.
static_assert(NamesEverySettingOnce(kPresetOrder), "kPresetOrder must visit every setting once");

// Values of the 55 controls, by setting number.
using ControlValues = SettingValues;

// Converts every element to the value its control takes. A slider value
// beyond the slider's range is limited to it; a check box takes 0, 1 or 2
// only. Fails at the first element, in the commands' order, that does not
// convert, naming it by its place in a preset file.
Status PresetControlValues(const PresetRecord& record, ControlValues& values);

// The record holding every setting's start value, as the controls hold them
// once the program has started.
PresetRecord StartPresetRecord();

// Stores control values in the record: check box values as 16-bit, slider
// values as 32-bit integers.
void StoreControlValues(const ControlValues& values, PresetRecord& record);

// Copies all 55 control values into the record.
void CapturePreset(SettingControls& controls, PresetRecord& record);

// Copies all 55 elements into the controls, in the commands' order, each
// control's follow-up running before the next is set. Every element is
// converted first: when one fails, no control is set.
Status ApplyPreset(const PresetRecord& record, SettingControls& controls);

}  // namespace vorix
