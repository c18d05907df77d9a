#pragma once

#include "synth/patch.h"
#include "synth/program_state.h"
#include "synth/settings.h"
#include "synth/tone_model.h"

namespace vorix {

// The follow-up of a setting's value change, whether the user or a command
// made it, as its group's row in kSettingGroups names it: the tone sliders
// recompute the pitches, the length slider sets the note length, and any row
// switch resets all fifteen modulator factors. Settings that the renderer
// reads directly need none, and the panel rule of the oscillator switches
// belongs to the windows. The caller runs it only when the value really
// changed.
void SettingChanged(SettingId id, const Patch& patch, Sounds& sounds, ModFactors& factors);

// Sets a setting's value and runs its follow-up, when the value differs from
// the one it has; setting the value it already has changes nothing.
void ChangeSetting(SettingId id, std::int32_t value, Patch& patch, Sounds& sounds,
                   ModFactors& factors);

}  // namespace vorix
