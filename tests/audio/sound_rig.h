#pragma once

#include <string>
#include <vector>

#include "audio/sound_device.h"
#include "recording_output.h"
#include "session/note_commands.h"
#include "session/program_view.h"
#include "synth/patch.h"
#include "synth/program_state.h"
#include "temp_folder.h"

namespace vorix {

// A window stand-in that notes what it is shown in the output's log, so its
// order among the output's calls can be checked. Progress reports are only
// counted; there are many of them.
class RecordingView final : public NoteView {
 public:
  explicit RecordingView(RecordingOutput& output) : output_(output) {}

  void ShowTones(const OscTones&) override { output_.Note("ShowTones"); }
  void ShowProgress(std::int32_t, std::int32_t) override { ++progressReports; }
  void EnableReplay() override { output_.Note("EnableReplay"); }

  int progressReports = 0;

 private:
  RecordingOutput& output_;
};

// The program's sound state on a recording output, with a folder to save into.
struct SoundRig {
  SoundRig() {
    // A short note keeps the many renders of the failure tables quick.
    sounds.noteLength = 1000;
    patch.noteLength = 1000;
  }

  void SwitchOn(const std::vector<int>& oscillators) {
    patch.oscOn = {0, 0, 0};
    for (int osc : oscillators) patch.oscOn[osc] = 1;
  }

  Status Generate() { return Generatesound(patch, sounds, factors, device, view); }
  Status Play() { return Playsound(patch, sounds, device, view); }
  Status Save() { return Savesound(patch, sounds, device, folder.path()); }

  // The calls and events since the last ClearCalls, in their short form.
  std::vector<std::string> Log() const { return output.Described(); }

  TempFolder folder;
  RecordingOutput output;
  SoundDevice device{output};
  RecordingView view{output};
  Patch patch;
  Sounds sounds;
  ModFactors factors;
};

}  // namespace vorix
