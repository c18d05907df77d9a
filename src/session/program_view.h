#pragma once

#include <cstdint>
#include <span>

#include "synth/tone_model.h"

namespace vorix {

// What a window shows of a note while it is made and played.
class NoteView {
 public:
  virtual void ShowTones(const OscTones& tones) = 0;
  // The render has reached this sample of the note, whose last sample is
  // noteLength.
  virtual void ShowProgress(std::int32_t sample, std::int32_t noteLength) = 0;
  // Enables Save .Wav, then Play.
  virtual void EnableReplay() = 0;

 protected:
  ~NoteView() = default;
};

// Everything the windows show for the commands: the note, what the output
// plays of it, the oscillator panels and Exit's hiding of the windows.
class ProgramView : public NoteView {
 public:
  // The second the sound output plays for the switched-on oscillators.
  virtual void ShowHeard(std::span<const std::int16_t> mix) = 0;
  // Shows the panel of oscillator 2 or 3 (osc 1 or 2) as the active window.
  virtual void ShowPanel(int osc) = 0;
  // Exit's first steps: the keyboard indicator, both panels and the help
  // dialog are hidden.
  virtual void HideForExit() = 0;

 protected:
  ~ProgramView() = default;
};

// A view that shows nothing, for a program without windows.
class NoProgramView final : public ProgramView {
 public:
  void ShowTones(const OscTones&) override {}
  void ShowProgress(std::int32_t, std::int32_t) override {}
  void EnableReplay() override {}
  void ShowHeard(std::span<const std::int16_t>) override {}
  void ShowPanel(int) override {}
  void HideForExit() override {}
};

}  // namespace vorix
