#pragma once

#include "synth/patch.h"
#include "synth/program_state.h"
#include "synth/settings.h"

namespace vorix {

// The follow-up of a setting's value change, whether the user or a command
// made it: the tone sliders recompute the pitches, the length slider sets the
// note length, and any row switch resets all fifteen modulator factors.
// Settings that the renderer reads directly need none. The caller runs it
// only when the value really changed.
void SettingChanged(SettingId id, const Patch& patch, Sounds& sounds, GlobalVar& globalvar);

// Sets a setting's value and runs its follow-up, when the value differs from
// the one it has; setting the value it already has changes nothing.
void ChangeSetting(SettingId id, std::int32_t value, Patch& patch, Sounds& sounds,
                   GlobalVar& globalvar);

// A letter key's pitch: tone1 takes it, then the tone slider moves to it,
// with the slider's follow-up when that changes its value.
void SelectKeyPitch(int pitch, Patch& patch, Sounds& sounds, GlobalVar& globalvar);

}  // namespace vorix
