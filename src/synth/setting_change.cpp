#include "synth/setting_change.h"

#include "synth/tone_model.h"

namespace vorix {

void SettingChanged(SettingId id, const Patch& patch, Sounds& sounds, GlobalVar& globalvar) {
  if (kSettings[id].control == "ChkFm") {
    ResetModFactors(globalvar.modFactors);
    return;
  }
  switch (id) {
    case kToneSetting:
      ToneChange(sounds.tones, patch);
      break;
    case kDetune2Setting:
      Detune2Change(sounds.tones, patch);
      break;
    case kDetune3Setting:
      Detune3Change(sounds.tones, patch);
      break;
    case kLengthSetting:
      LengthChange(sounds.noteLength, patch);
      break;
    default:
      break;
  }
}

void ChangeSetting(SettingId id, std::int32_t value, Patch& patch, Sounds& sounds,
                   GlobalVar& globalvar) {
  if (GetSetting(patch, id) == value) return;
  SetSetting(patch, id, value);
  SettingChanged(id, patch, sounds, globalvar);
}

void SelectKeyPitch(int pitch, Patch& patch, Sounds& sounds, GlobalVar& globalvar) {
  sounds.tones.tone1 = static_cast<std::int16_t>(pitch);
  ChangeSetting(kToneSetting, pitch, patch, sounds, globalvar);
}

}  // namespace vorix
