#include "plugin/instrument.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "synth/midi_notes.h"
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

bool IsNativeRate(double sampleRate) {
  return sampleRate == static_cast<double>(SampleRate);
}

}  // namespace

Instrument::Instrument(double sampleRate) {
  for (auto& voice : voices_) voice.assign(kBlock, 0);
  if (IsNativeRate(sampleRate) || !(sampleRate > 0.0)) return;
  ratio_ = sampleRate / SampleRate;
  converterInput_.assign(kBlock, 0.0f);
  int error = 0;
  converter_ =
      src_callback_new(&Instrument::ConverterInput, SRC_SINC_MEDIUM_QUALITY, 1, &error, this);
}

Instrument::~Instrument() {
  if (converter_ != nullptr) src_delete(converter_);
}

bool Instrument::Ready() const {
  return ratio_ == 1.0 || converter_ != nullptr;
}

void Instrument::NoteOn(int midiNote, const SettingValues& settings) {
  const std::optional<int> pitch = MidiNotePitch(midiNote);
  if (!pitch) return;
  Patch patch = PatchOf(settings);
  patch.tone = *pitch;
  // The state of a freshly started program: the tones follow the tone, the
  // factors are 1 and the generator is at its start.
  OscTones tones;
  ToneChange(tones, patch);
  stream_.Start(patch, tones, patch.noteLength, ModFactors{}, RandomGenerator{});
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    oscOn_[static_cast<std::size_t>(osc)] = patch.OscillatorOn(osc);
  }
  position_ = 0;
  playing_ = true;
  if (converter_ != nullptr) {
    src_reset(converter_);
    outPosition_ = 0;
    outLength_ = static_cast<std::int64_t>(std::ceil(patch.noteLength * ratio_) +
                                           std::ceil(kFilterReach * std::max(ratio_, 1.0)));
  }
}

void Instrument::RenderNative(float* out, std::int32_t frames) {
  const std::int32_t length = stream_.NoteLength();
  const std::int32_t noteFrames = playing_ ? std::min(frames, length - position_) : 0;
  if (noteFrames > 0) {
    NoteBlock block;
    for (std::size_t osc = 0; osc < block.size(); ++osc) block[osc] = voices_[osc];
    stream_.Render(position_, position_ + noteFrames, block);
    for (std::int32_t i = 0; i < noteFrames; ++i) {
      const auto at = static_cast<std::size_t>(i);
      std::int32_t sum = 0;
      for (std::size_t osc = 0; osc < block.size(); ++osc) {
        if (oscOn_[osc]) sum += voices_[osc][at];
      }
      out[at] = static_cast<float>(SaturatedSample(sum)) / 32768.0f;
    }
    position_ += noteFrames;
    playing_ = position_ < length;
  }
  std::fill(out + std::max(noteFrames, 0), out + frames, 0.0f);
}

long Instrument::ConverterInput(void* instrument, float** data) {
  auto& self = *static_cast<Instrument*>(instrument);
  self.RenderNative(self.converterInput_.data(), kBlock);
  *data = self.converterInput_.data();
  return kBlock;
}

void Instrument::Render(float* out, std::uint32_t frames) {
  std::uint32_t done = 0;
  while (done < frames) {
    const auto block = static_cast<std::int32_t>(std::min<std::uint32_t>(frames - done, kBlock));
    if (converter_ == nullptr) {
      RenderNative(out + done, block);
    } else if (!playing_ && outPosition_ >= outLength_) {
      std::fill(out + done, out + done + block, 0.0f);
    } else {
      const long made = src_callback_read(converter_, ratio_, block, out + done);
      std::fill(out + done + std::max(made, 0L), out + done + block, 0.0f);
      outPosition_ += block;
    }
    done += static_cast<std::uint32_t>(block);
  }
}

}  // namespace vorix
