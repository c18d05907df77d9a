#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "plugin/plugin_controls.h"
#include "plugin/voice.h"
#include "synth/settings.h"

namespace vorix {

// The instrument behind the plug-in's ports: notes that overlap, up to the
// voices the controls allow, rendered a block at a time as they play, at
// the host's rate. A note starts on the frame its note-on falls on, from a
// fresh start of the synthesis state, so the same note with the same
// settings gives the same samples wherever it falls. At 44,100 Hz, unbent,
// at full velocity and level, its samples are those of the program's mix,
// and notes that overlap are their exact sum; at other rates the note is
// rendered at 44,100 Hz and converted as it plays, and a bent note is
// converted at every rate.
//
// Everything is allocated when it is made; nothing after allocates, takes a
// lock or makes a system call.
class Instrument {
 public:
  explicit Instrument(double sampleRate);
  Instrument(const Instrument&) = delete;
  Instrument& operator=(const Instrument&) = delete;
  ~Instrument();

  // False when a rate converter could not be made.
  bool Ready() const;

  // The play controls as they are now; read from here on.
  void SetPlayValues(const PlayValues& values);

  // Starts a note of the MIDI note's pitch with the settings (the tone is
  // not read) at a velocity of 1..127. A note without a pitch changes
  // nothing.
  void NoteOn(int midiNote, int velocity, const SettingValues& settings);
  // Ends the notes of the MIDI note as the note-off control says.
  void NoteOff(int midiNote);
  // Fades every note out over the release time, whatever the note-off mode.
  void AllNotesOff();
  // Ends every note at once, in the short fade that keeps it from clicking.
  void AllSoundOff();
  // The bend wheel: 0..16,383, 8,192 in the middle.
  void PitchBend(int value);
  // Back to the state as made: no note, no bend.
  void Reset();

  // The next frames of the output.
  void Render(float* out, std::uint32_t frames);

  // The most voices a note can take: those the limit allows, and as many
  // again for notes that fade out while others take their place.
  static constexpr int kMaxVoices = 16;
  static constexpr int kVoiceSlots = 2 * kMaxVoices;

 private:
  // The notes of the MIDI note (every note for -1) fade over the release time.
  void FadeOut(int midiNote);
  void StartFade(Voice& voice, std::int32_t frames);
  Voice& FreeVoice();
  double Ratio() const;

  double sampleRate_;
  double baseRatio_;  // frames of the host's rate per sample of the note
  std::array<std::unique_ptr<Voice>, kVoiceSlots> voices_;
  std::uint64_t nextOrder_ = 0;

  PlayValues values_ = DefaultPlayValues();
  std::int32_t quickFade_;  // frames of the fade that keeps an ending note from clicking
  int wheel_ = 8192;
  double bendTarget_ = 0.0;  // semitones
  double bend_ = 0.0;        // as it plays, gliding to the target
  float levelTarget_ = 1.0f;
  float level_ = 1.0f;
  bool levelSet_ = false;  // level_ has been set to a control's value
};

}  // namespace vorix
