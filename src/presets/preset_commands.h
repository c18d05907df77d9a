#pragma once

#include <filesystem>

#include "audio/sound_device.h"
#include "presets/preset_record.h"
#include "synth/program_state.h"
#include "synth/status.h"

namespace vorix {

// The preset New restores, in the current folder. The program reads it but
// never writes it.
inline constexpr const char* kResetPresetFile = "reset.bob";

// New: stops the voices, opens the sound device again, resets the modulator
// factors and applies the reset preset. Where that file is missing or cannot
// be used, its 46 values take their start values instead. Makes no note.
void NewPreset(PresetControls& controls, GlobalVar& globalvar, SoundDevice& device);

}  // namespace vorix
