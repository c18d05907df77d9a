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

// Reads and sets a setting by its number in the settings table. The value
// must lie in the range of the setting's kind (16 bits for check boxes).
std::int32_t GetSetting(const Patch& patch, SettingId id);
void SetSetting(Patch& patch, SettingId id, std::int32_t value);

// A patch from the value of every setting, and back.
Patch PatchOf(const SettingValues& values);
SettingValues ValuesOf(const Patch& patch);

}  // namespace vorix
