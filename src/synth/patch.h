#pragma once

#include <array>
#include <cstdint>

#include "settings.h"

namespace vorix {

// One modulator row of an oscillator: its switch and its Multiply and Divide
// sliders.
struct ModRow {
  std::int16_t on = static_cast<std::int16_t>(StartValue(RowSwitchSetting(0, 0)));
  std::int32_t multiply = StartValue(MultiplySetting(0, 0));  // M
  std::int32_t divide = StartValue(DivideSetting(0, 0));      // D

  bool IsOn() const { return vorix::IsOn(on); }
  friend bool operator==(const ModRow&, const ModRow&) = default;
};

using OscillatorRows = std::array<ModRow, kRowsPerOscillator>;

// A snapshot of every setting of a note, as the controls hold them. A
// default-constructed Patch holds the program's start values.
struct Patch {
  std::int32_t tone = StartValue(kToneSetting);  // VScroll1
  std::int32_t detune2 = StartValue(kDetune2Setting);
  std::int32_t detune3 = StartValue(kDetune3Setting);
  std::array<std::int32_t, kOscillatorCount> envelope = {StartValue(EnvelopeSetting(0)),
                                                         StartValue(EnvelopeSetting(1)),
                                                         StartValue(EnvelopeSetting(2))};
  std::int32_t noteLength = StartValue(kLengthSetting);  // SliderLength
  std::array<std::int16_t, kOscillatorCount> oscOn = {
      static_cast<std::int16_t>(StartValue(OscSwitchSetting(0))),
      static_cast<std::int16_t>(StartValue(OscSwitchSetting(1))),
      static_cast<std::int16_t>(StartValue(OscSwitchSetting(2)))};
  std::array<OscillatorRows, kOscillatorCount> rows{};

  bool OscillatorOn(int osc) const { return IsOn(oscOn[osc]); }
  friend bool operator==(const Patch&, const Patch&) = default;
};

// Where a setting lives in a Patch: check boxes are 16-bit, sliders 32-bit.
struct PatchField {
  std::int32_t* slider = nullptr;
  std::int16_t* checkBox = nullptr;
};

// Where the settings of each group live in a Patch, one row for each group in
// the order of SettingGroup. It stands here rather than in the group table
// because a Patch's start values come from the settings table.
struct PatchPlace {
  SettingGroup group;
  PatchField (*field)(Patch& patch, const SettingInfo& setting);
};
inline constexpr auto kPatchPlaces = std::to_array<PatchPlace>({
    {SettingGroup::RowSwitch,
     [](Patch& p, const SettingInfo& s) {
       return PatchField{nullptr, &p.rows[s.osc][s.row].on};
     }},
    {SettingGroup::Multiply,
     [](Patch& p, const SettingInfo& s) { return PatchField{&p.rows[s.osc][s.row].multiply}; }},
    {SettingGroup::Divide,
     [](Patch& p, const SettingInfo& s) { return PatchField{&p.rows[s.osc][s.row].divide}; }},
    {SettingGroup::Envelope,
     [](Patch& p, const SettingInfo& s) { return PatchField{&p.envelope[s.osc]}; }},
    {SettingGroup::Tone, [](Patch& p, const SettingInfo&) { return PatchField{&p.tone}; }},
    {SettingGroup::Detune,
     [](Patch& p, const SettingInfo& s) {
       return PatchField{s.osc == 1 ? &p.detune2 : &p.detune3};
     }},
    {SettingGroup::OscSwitch,
     [](Patch& p, const SettingInfo& s) {
       return PatchField{nullptr, &p.oscOn[s.osc]};
     }},
    {SettingGroup::NoteLength,
     [](Patch& p, const SettingInfo&) { return PatchField{&p.noteLength}; }},
});

// Every group has its place, and every setting a field of its control's
// width: 16 bits for a check box, 32 for a slider.
constexpr bool PatchPlacesCoverEveryGroup() {
  if (kPatchPlaces.size() != kSettingGroups.size()) return false;
  for (std::size_t at = 0; at < kPatchPlaces.size(); ++at) {
    if (kPatchPlaces[at].group != kSettingGroups[at].group) return false;
  }
  Patch patch;
  for (const SettingInfo& setting : kSettings) {
    const PatchField field =
        kPatchPlaces[static_cast<std::size_t>(setting.group)].field(patch, setting);
    const bool checkBox = setting.kind == ControlKind::CheckBox;
    if ((field.checkBox != nullptr) != checkBox || (field.slider != nullptr) == checkBox) {
      return false;
    }
  }
  return true;
}
static_assert(PatchPlacesCoverEveryGroup(),
              "every group needs its row in kPatchPlaces, in the order of SettingGroup, and a "
              "field of its control's width");

// Reads and sets a setting by its number in the settings table. The value
// must lie in the range of the setting's kind (16 bits for check boxes).
std::int32_t GetSetting(const Patch& patch, SettingId id);
void SetSetting(Patch& patch, SettingId id, std::int32_t value);

// A patch from the value of every setting, and back.
Patch PatchOf(const SettingValues& values);
SettingValues ValuesOf(const Patch& patch);

}  // namespace vorix
