#include "presets/preset_commands.h"

#include "presets/preset_file.h"
#include "synth/tone_model.h"

namespace vorix {

void NewPreset(PresetControls& controls, GlobalVar& globalvar, SoundDevice& device) {
  // A device that fails to open again leaves the program silent, as at start.
  (void)device.StopVoices();
  (void)device.Initialisesound();
  ResetModFactors(globalvar.modFactors);
  PresetRecord& record = globalvar.presetRecord;
  if (LoadPreset(kResetPresetFile, record, controls)) return;
  const PresetRecord start = StartPresetRecord();
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (kSettings[id].filePosition > 0) Element(record, id) = Element(start, id);
  }
  // Start values and captured control values always convert.
  (void)ApplyPreset(record, controls);
}

}  // namespace vorix
