/*
 * Takes a note from its settings to the loudspeaker or to files. Generatesound renders into the
 * sounds and ends in Playsound, while replaying and saving start from what the sounds already hold
 * and refill the voice buffers first. The first step to return a failure ends the command, and its
 * status goes to the caller unchanged.
 */
#include "session/note_commands.h"

#include "synth/renderer.h"

namespace vorix {

Status Generatesound(const Patch& patch, Sounds& sounds, ModFactors& factors, SoundDevice& device,
                     NoteView& view, RenderPool* pool) {
  if (Status status = device.RenewVoiceBuffers(); !status) return status;
  NoteStartTones(sounds.tones, patch);
  view.ShowTones(sounds.tones);
  // Holds the view by reference, so it must not be called after this function returns.
  const ProgressFn progress = [&view](std::int32_t sample, std::int32_t noteLength) {
    view.ShowProgress(sample, noteLength);
  };
  if (pool != nullptr) {
    RenderNote(patch, sounds, factors, *pool, progress);
  } else {
    RenderNote(patch, sounds, factors, progress);
  }
  return Playsound(patch, sounds, device, view);
}

Status Playsound(const Patch& patch, const Sounds& sounds, SoundDevice& device, NoteView& view) {
  // Comes before the steps that can fail, so replay is enabled even when the device then reports
  // an error.
  view.EnableReplay();
  // A lost sound output is looked for again here, so that the first note
  // after a sound server came back is heard.
  if (Status status = device.ReopenIfNotHeard(); !status) return status;
  if (Status status = device.FillVoiceBuffers(sounds); !status) return status;
  return device.PlaySwitchedOn(patch);
}

Status Savesound(const Patch& patch, const Sounds& sounds, SoundDevice& device,
                 const std::filesystem::path& folder,
                 const std::optional<std::filesystem::path>& mixFile, const ExportForm& form) {
  if (Status status = device.FillVoiceBuffers(sounds); !status) return status;
  return device.SaveSwitchedOn(patch, folder, mixFile, form);
}

Status Savemix(const Patch& patch, const Sounds& sounds, SoundDevice& device,
               const std::filesystem::path& file, const ExportForm& form) {
  if (Status status = device.FillVoiceBuffers(sounds); !status) return status;
  return device.SaveMix(patch, file, form);
}

}  // namespace vorix
