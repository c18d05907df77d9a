#include "plugin/voice.h"

#include <algorithm>
#include <cmath>

#include "synth/patch.h"
#include "synth/sample_math.h"
#include "synth/tone_model.h"

namespace vorix {
namespace {

// The converter's filter rings on a little after the note's last sample:
// for about 45 samples of the note where the host's rate is higher (so the
// more frames the higher it is), and about 45 frames of the host's where it
// is lower. This many, with room to spare, are played after the note.
constexpr double kFilterReach = 64.0;

// The 44,100 Hz note's samples lie in the 16-bit range; a converted note is
// held to it as well, so that a note that reaches full scale does not
// overshoot it where the converter's filter rings at the clipped peaks.
constexpr float kLowest = -1.0f;
constexpr float kHighest = 32767.0f / 32768.0f;

}  // namespace

Voice::Voice(double ratio) : baseRatio_(ratio) {
  for (auto& samples : oscSamples_) samples.assign(kBlock, 0);
  converterInput_.assign(kBlock, 0.0f);
  history_.assign(kHistory, 0.0f);
  scratch_.assign(kHistory, 0.0f);
  int error = 0;
  converter_ = src_callback_new(&Voice::ConverterInput, SRC_SINC_MEDIUM_QUALITY, 1, &error, this);
}

Voice::~Voice() {
  if (converter_ != nullptr) src_delete(converter_);
}

void Voice::Start(int midiNote, int pitch, const SettingValues& settings, float gain,
                  std::uint64_t order) {
  Patch patch = PatchOf(settings);
  patch.tone = pitch;
  // The state of a freshly started program: the tones follow the tone, the
  // factors are 1 and the generator is at its start.
  OscTones tones;
  ToneChange(tones, patch);
  stream_.Start(patch, tones, patch.noteLength, ModFactors{}, RandomGenerator{});
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    oscOn_[static_cast<std::size_t>(osc)] = patch.OscillatorOn(osc);
  }
  position_ = 0;
  noteLeft_ = true;
  active_ = true;
  midiNote_ = midiNote;
  order_ = order;
  gain_ = gain;
  fade_ = 1.0f;
  fadeStep_ = 0.0f;
  std::fill(history_.begin(), history_.end(), 0.0f);
  historyAt_ = 0;
  historyPending_ = false;
  converting_ = baseRatio_ != 1.0;
  lastRatio_ = baseRatio_;
  inputPosition_ = 0.0;
  if (converting_) src_reset(converter_);
}

void Voice::RenderNative(float* out, std::int32_t frames) {
  const std::int32_t length = stream_.NoteLength();
  const std::int32_t noteFrames = noteLeft_ ? std::min(frames, length - position_) : 0;
  if (noteFrames > 0) {
    NoteBlock block;
    for (std::size_t osc = 0; osc < block.size(); ++osc) block[osc] = oscSamples_[osc];
    stream_.Render(position_, position_ + noteFrames, block);
    for (std::int32_t i = 0; i < noteFrames; ++i) {
      const auto at = static_cast<std::size_t>(i);
      std::int32_t sum = 0;
      for (std::size_t osc = 0; osc < block.size(); ++osc) {
        if (oscOn_[osc]) sum += oscSamples_[osc][at];
      }
      out[at] = static_cast<float>(SaturatedSample(sum)) / 32768.0f;
    }
    position_ += noteFrames;
    noteLeft_ = position_ < length;
  }
  std::fill(out + std::max(noteFrames, 0), out + frames, 0.0f);
  if (converting_) return;
  for (std::int32_t i = 0; i < frames; ++i) {
    history_[static_cast<std::size_t>(historyAt_)] = out[i];
    historyAt_ = (historyAt_ + 1) % kHistory;
  }
}

// From a fresh start the converter's output frame k at a ratio of 1 is
// sample k of its input: fed the history first, and the frames of the
// history read and dropped, it goes on from the note's next sample.
void Voice::StartConverting() {
  const auto at = static_cast<double>(position_);
  src_reset(converter_);
  converting_ = true;
  lastRatio_ = 1.0;
  inputPosition_ = at;
  // A note not yet begun has no history: the converter starts with it.
  if (position_ == 0) return;
  historyPending_ = true;
  src_callback_read(converter_, 1.0, kHistory, scratch_.data());
}

long Voice::ConverterInput(void* voice, float** data) {
  auto& self = *static_cast<Voice*>(voice);
  static_assert(kHistory <= kBlock);
  if (self.historyPending_) {
    for (std::int32_t i = 0; i < kHistory; ++i) {
      self.converterInput_[static_cast<std::size_t>(i)] =
          self.history_[static_cast<std::size_t>((self.historyAt_ + i) % kHistory)];
    }
    self.historyPending_ = false;
    *data = self.converterInput_.data();
    return kHistory;
  }
  self.RenderNative(self.converterInput_.data(), kFeed);
  *data = self.converterInput_.data();
  return kFeed;
}

bool Voice::Ended() const {
  if (noteLeft_) return false;
  if (!converting_) return true;
  const double tail = kFilterReach * std::max(1.0, 1.0 / lastRatio_);
  return inputPosition_ >= static_cast<double>(stream_.NoteLength()) + tail;
}

void Voice::AddTo(float* out, std::int32_t frames, double ratio) {
  if (!active_) return;
  if (Ended()) {
    active_ = false;
    return;
  }
  if (!converting_ && ratio != 1.0) StartConverting();
  float* samples = scratch_.data();
  if (converting_) {
    // The converter ramps the ratio from its last to the one asked for
    // across a read, but takes the last as where the ramp has got to, short
    // of the end: a read of one frame would never leave the last ratio. Set
    // to the last asked for, the ramps join end to start.
    src_set_ratio(converter_, lastRatio_);
    const long made = src_callback_read(converter_, ratio, frames, samples);
    std::fill(samples + std::max(made, 0L), samples + frames, 0.0f);
    for (std::int32_t i = 0; i < frames; ++i)
      samples[i] = std::clamp(samples[i], kLowest, kHighest);
    // The ratio goes from the last to this one across the frames.
    inputPosition_ += 2.0 * frames / (lastRatio_ + ratio);
    lastRatio_ = ratio;
  } else {
    RenderNative(samples, frames);
  }
  if (fadeStep_ == 0.0f) {
    for (std::int32_t i = 0; i < frames; ++i) out[i] += samples[i] * gain_;
    return;
  }
  for (std::int32_t i = 0; i < frames; ++i) {
    fade_ -= fadeStep_;
    if (fade_ <= 0.0f) {
      active_ = false;
      return;
    }
    out[i] += samples[i] * gain_ * fade_;
  }
}

void Voice::FadeOut(std::int32_t frames) {
  fadeStep_ = std::max(fadeStep_, 1.0f / static_cast<float>(std::max(frames, 1)));
}

}  // namespace vorix
