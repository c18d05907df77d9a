#include "app/render_note.h"

#include <cstdint>
#include <memory>

#include "audio/note_commands.h"
#include "audio/silent_output.h"
#include "audio/sound_device.h"
#include "synth/key_map.h"
#include "synth/patch.h"
#include "synth/program_state.h"
#include "synth/setting_change.h"

namespace vorix {
namespace {

// The one check box value that counts as on.
constexpr std::int32_t kChecked = 1;
constexpr std::int32_t kUnchecked = 0;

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
void SetUpWindows(ProgramState& state, const RenderRequest& request) {
  ChangeSetting(state, kDetune2Setting, request.detune2);
  ChangeSetting(state, kDetune3Setting, request.detune3);
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    ChangeSetting(state, EnvelopeSetting(osc), request.envelope[osc]);
    ChangeSetting(state, OscSwitchSetting(osc), request.oscOn[osc] ? kChecked : kUnchecked);
  }
  ChangeSetting(state, kLengthSetting, request.length);
  for (const RowRequest& row : request.rows) {
    ChangeSetting(state, RowSwitchSetting(row.osc, row.row), kChecked);
    ChangeSetting(state, MultiplySetting(row.osc, row.row), row.multiply);
    ChangeSetting(state, DivideSetting(row.osc, row.row), row.divide);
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

  SetUpWindows(state, request);
  NoNoteView view;
  if (request.keyCode) {
    SelectKeyPitch(*KeyPitch(*request.keyCode), state.patch, state.sounds, state.globalvar);
  } else {
    ChangeSetting(state, kToneSetting, request.tone);
  }
  if (Status status = Generatesound(state.patch, state.sounds, state.globalvar, device, view);
      !status) {
    return status;
  }

  return Savesound(state.patch, state.sounds, device, request.outDir, request.mixFile);
}

}  // namespace vorix
