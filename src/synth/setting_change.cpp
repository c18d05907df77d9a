/*
 * Stores a changed setting in the patch, then updates what is derived from it (pitches, note
 * length or modulator factors), picking the work by the setting's group.
 */
#include "synth/setting_change.h"

namespace vorix {

void SettingChanged(SettingId id, const Patch& patch, Sounds& sounds, ModFactors& factors) {
  switch (GroupOf(id).followUp) {
    case FollowUp::None:
      break;
    case FollowUp::ResetModFactors:
      ResetModFactors(factors);
      break;
    case FollowUp::Tone:
      ToneChange(sounds.tones, patch);
      break;
    case FollowUp::Detune:
      // Detune rows exist only for osc 1 and 2, so the other branch means oscillator 3.
      if (kSettings[id].osc == 1) {
        Detune2Change(sounds.tones, patch);
      } else {
        Detune3Change(sounds.tones, patch);
      }
      break;
    case FollowUp::NoteLength:
      LengthChange(sounds.noteLength, patch);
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
