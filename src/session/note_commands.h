#pragma once

#include <filesystem>
#include <optional>

#include "audio/sound_device.h"
#include "audio/sound_export.h"
#include "session/program_view.h"
#include "synth/patch.h"
#include "synth/program_state.h"
#include "synth/render_pool.h"
#include "synth/status.h"
#include "synth/tone_model.h"

namespace vorix {

// Makes one note from the settings: new voice buffers, tone2 and tone3 from
// the stored tone1 and the detunes, the read-outs, the render, then
// Playsound. A failure to get the voice buffers ends it before any sample is
// computed. The pool's threads share the render; without one the calling
// thread renders alone.
Status Generatesound(const Patch& patch, Sounds& sounds, ModFactors& factors, SoundDevice& device,
                     NoteView& view, RenderPool* pool = nullptr);

// Enables the replay buttons, opens the sound device again when what it plays
// is not heard (see SoundDevice::ReopenIfNotHeard), writes the last note into
// the voice buffers at the current note length and starts the switched-on
// oscillators.
Status Playsound(const Patch& patch, const Sounds& sounds, SoundDevice& device, NoteView& view);

// Writes the last note into the voice buffers and saves the switched-on ones
// as osc1.wav..osc3.wav in the folder (the current folder by default), with
// their mix as the mix file when one is given: all of them or none. Another
// form than plain WAV exports them in it (SoundDevice::SaveSwitchedOn).
Status Savesound(const Patch& patch, const Sounds& sounds, SoundDevice& device,
                 const std::filesystem::path& folder = {},
                 const std::optional<std::filesystem::path>& mixFile = std::nullopt,
                 const ExportForm& form = {});

// Writes the last note into the voice buffers and saves only their mix, the
// second the switched-on oscillators play, as the file, in the form given.
Status Savemix(const Patch& patch, const Sounds& sounds, SoundDevice& device,
               const std::filesystem::path& file, const ExportForm& form = {});

}  // namespace vorix
