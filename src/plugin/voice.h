#pragma once

#include <samplerate.h>

#include <array>
#include <cstdint>
#include <vector>

#include "synth/renderer.h"
#include "synth/settings.h"

namespace vorix {

// One note of the instrument as it plays: made at 44,100 Hz a block at a
// time, from a fresh start of the synthesis state, and, where the host runs
// at another rate or the note is bent, through a rate converter of its own.
// Unbent at 44,100 Hz it is the program's mix, sample for sample; a gain of
// 1 and no fade leave its samples as they are.
//
// Everything is allocated when it is made; the rest allocates nothing,
// takes no lock and makes no system call.
class Voice {
 public:
  // frames of the host's rate per sample of the note, without bend.
  explicit Voice(double ratio);
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;
  ~Voice();

  // False when the rate converter could not be made.
  bool Ready() const { return converter_ != nullptr; }

  // Starts the note at the pitch (in Hz) with the settings (the tone is not
  // read), at a gain; order says which note came first.
  void Start(int midiNote, int pitch, const SettingValues& settings, float gain,
             std::uint64_t order);

  // Adds the next frames (up to kMaxFrames) to out, at ratio frames per
  // sample of the note (the ratio of a bent note: ramped from the last call's
  // ratio across these frames). A note that has ended adds nothing.
  static constexpr std::int32_t kMaxFrames = 64;
  void AddTo(float* out, std::int32_t frames, double ratio);

  // Fades the note out over the frames (at least one), or faster if it is
  // already fading faster; it ends at the fade's end.
  void FadeOut(std::int32_t frames);
  // Ends the note at once.
  void Stop() { active_ = false; }

  bool Active() const { return active_; }
  bool Fading() const { return fadeStep_ > 0.0f; }
  int MidiNote() const { return midiNote_; }
  std::uint64_t Order() const { return order_; }

 private:
  static constexpr std::int32_t kBlock = 256;
  // The converter is fed the note this many samples at a time: notes that
  // start together would otherwise all render a long stretch in the same
  // block.
  static constexpr std::int32_t kFeed = 64;
  // The converter's filter reaches about 175 samples of the note either way
  // at ratios near 1: a note that starts converting mid-note is fed this
  // many of the samples it played before, so that the converter goes on from
  // them as if it had run from the start.
  static constexpr std::int32_t kHistory = 256;

  // Up to kBlock samples of the note at 44,100 Hz as floats, silence past
  // its end; the last kHistory of them are kept while it plays unconverted.
  void RenderNative(float* out, std::int32_t frames);
  void StartConverting();
  bool Ended() const;
  static long ConverterInput(void* voice, float** data);

  NoteStream stream_;
  std::array<bool, kOscillatorCount> oscOn_{};
  std::array<std::vector<std::int16_t>, kOscillatorCount> oscSamples_;
  std::int32_t position_ = 0;  // the next sample of the note at 44,100 Hz
  bool noteLeft_ = false;      // samples of the note not yet made
  bool active_ = false;
  int midiNote_ = -1;
  std::uint64_t order_ = 0;
  float gain_ = 1.0f;
  float fade_ = 1.0f;  // the fade's level, from 1 down to 0
  float fadeStep_ = 0.0f;

  double baseRatio_;
  SRC_STATE* converter_ = nullptr;
  bool converting_ = false;
  double lastRatio_ = 1.0;
  double inputPosition_ = 0.0;  // the sample of the note the next frame converts
  std::vector<float> converterInput_;
  std::vector<float> history_;  // a ring of the last kHistory samples played unconverted
  std::int32_t historyAt_ = 0;
  bool historyPending_ = false;  // the converter's next input is the history
  std::vector<float> scratch_;   // kHistory frames: the voice's frames before they are added
};

}  // namespace vorix
