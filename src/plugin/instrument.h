#pragma once

#include <samplerate.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "synth/renderer.h"
#include "synth/settings.h"

namespace vorix {

// The instrument behind the plug-in's ports: one note at a time, rendered a
// block at a time as it plays, at the host's rate. A note starts on the
// frame its note-on falls on, from a fresh start of the synthesis state, so
// the same note with the same settings gives the same samples wherever it
// falls. At 44,100 Hz its samples are those of the program's mix; at other
// rates the note is rendered at 44,100 Hz and converted as it plays.
//
// Everything is allocated when it is made; NoteOn and Render allocate
// nothing, take no lock and make no system call.
class Instrument {
 public:
  explicit Instrument(double sampleRate);
  Instrument(const Instrument&) = delete;
  Instrument& operator=(const Instrument&) = delete;
  ~Instrument();

  // False when the rate converter could not be made.
  bool Ready() const;

  // Starts a note of the MIDI note's pitch with the settings (the tone is
  // not read); the last note stops. A note without a pitch changes nothing.
  void NoteOn(int midiNote, const SettingValues& settings);

  // The next frames of the output.
  void Render(float* out, std::uint32_t frames);

 private:
  // Up to kBlock samples of the playing note at 44,100 Hz as floats, silence
  // past its end.
  void RenderNative(float* out, std::int32_t frames);
  static long ConverterInput(void* instrument, float** data);

  static constexpr std::int32_t kBlock = 256;

  NoteStream stream_;
  std::array<bool, kOscillatorCount> oscOn_{};
  std::int32_t position_ = 0;  // the next sample of the note at 44,100 Hz
  bool playing_ = false;
  std::array<std::vector<std::int16_t>, kOscillatorCount> voices_;

  // At other rates than 44,100 Hz:
  double ratio_ = 1.0;  // output frames per sample of the note
  SRC_STATE* converter_ = nullptr;
  std::vector<float> converterInput_;
  std::int64_t outPosition_ = 0;  // output frames of the note made
  std::int64_t outLength_ = 0;    // output frames the note takes, its filter's tail included
};

}  // namespace vorix
