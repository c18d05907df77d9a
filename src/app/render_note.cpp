#include "app/render_note.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/note_commands.h"
#include "audio/silent_output.h"
#include "audio/sound_device.h"
#include "audio/voice_mix.h"
#include "audio/wav_file.h"
#include "synth/key_map.h"
#include "synth/patch.h"
#include "synth/program_state.h"
#include "synth/setting_change.h"

namespace vorix {
namespace {

struct ProgramState {
  Patch patch;
  Sounds sounds;
  GlobalVar globalvar;
};

// Moves a control to a value the way a window does, with the same follow-up.
void ChangeSetting(ProgramState& state, SettingId id, std::int32_t value) {
  ChangeSetting(id, value, state.patch, state.sounds, state.globalvar);
}

// Everything but the tone, as the user would set it on the windows before
// making the note.
void SetUpWindows(ProgramState& state, const SettingValues& settings) {
  const auto set = [&](SettingId id) { ChangeSetting(state, id, settings[id]); };
  set(kDetune2Setting);
  set(kDetune3Setting);
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    set(EnvelopeSetting(osc));
    set(OscSwitchSetting(osc));
  }
  set(kLengthSetting);
  // A row's sliders hold their values whether or not it is on; only the rows
  // switched on play a part in the note.
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    for (int row = 0; row < kRowsPerOscillator; ++row) {
      set(RowSwitchSetting(osc, row));
      set(MultiplySetting(osc, row));
      set(DivideSetting(osc, row));
    }
  }
}

}  // namespace

Status RenderToFiles(const RenderRequest& request) {
  ProgramState state;
  // The main window opens the device as the last step of starting up, before
  // any setting can be touched.
  const std::unique_ptr<AudioOutput> output = MakeSilentOutput();
  SoundDevice device(*output);
  if (Status status = device.Initialisesound(); !status) return status;

  SetUpWindows(state, request.settings);
  NoNoteView view;
  if (request.keyCode) {
    SelectKeyPitch(*KeyPitch(*request.keyCode), state.patch, state.sounds, state.globalvar);
  } else {
    ChangeSetting(state, kToneSetting, request.settings[kToneSetting]);
  }
  if (Status status = Generatesound(state.patch, state.sounds, state.globalvar, device, view);
      !status) {
    return status;
  }

  if (Status status = Savesound(state.patch, state.sounds, device, request.outDir); !status) {
    return status;
  }
  if (request.mixFile) {
    const std::vector<std::int16_t> mix = MixVoices(device, state.patch);
    if (Status status = WriteWavFile(*request.mixFile, mix); !status) return status;
  }
  return Status::Ok();
}

}  // namespace vorix
