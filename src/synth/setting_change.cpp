#include "synth/setting_change.h"

namespace vorix {

void SettingChanged(SettingId id, const Patch& patch, Sounds& sounds, ModFactors& factors) {
  const SettingInfo& info = kSettings[id];
  switch (info.group) {
    case SettingGroup::RowSwitch:
      ResetModFactors(factors);
      break;
    case SettingGroup::Tone:
      ToneChange(sounds.tones, patch);
      break;
    case SettingGroup::Detune:
      if (info.osc == 1) {
        Detune2Change(sounds.tones, patch);
      } else {
        Detune3Change(sounds.tones, patch);
      }
      break;
    case SettingGroup::NoteLength:
      LengthChange(sounds.noteLength, patch);
      break;
    case SettingGroup::Multiply:
    case SettingGroup::Divide:
    case SettingGroup::Envelope:
    case SettingGroup::OscSwitch:
      break;
  }
}

void ChangeSetting(SettingId id, std::int32_t value, Patch& patch, Sounds& sounds,
                   ModFactors& factors) {
  if (GetSetting(patch, id) == value) return;
  SetSetting(patch, id, value);
  SettingChanged(id, patch, sounds, factors);
}

}  // namespace vorix
