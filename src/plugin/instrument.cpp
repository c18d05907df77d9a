#include "plugin/instrument.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "synth/midi_notes.h"
#include "synth/sample_rate.h"

namespace vorix {
namespace {

// A note that gives way to another, or ends on All Sound Off, fades out in
// this time; so does the shortest release.
constexpr double kQuickFadeSeconds = 0.002;
// The bend glides to where the wheel is, and the level to where its
// control is, in about these times (the time constant of each), so that a
// wheel sending coarse steps or a level set at once gives no step.
constexpr double kBendGlideSeconds = 0.002;
constexpr double kLevelGlideSeconds = 0.01;

}  // namespace

Instrument::Instrument(double sampleRate)
    : sampleRate_(sampleRate > 0.0 ? sampleRate : static_cast<double>(SampleRate)),
      baseRatio_(sampleRate_ / SampleRate),
      quickFade_(static_cast<std::int32_t>(std::ceil(kQuickFadeSeconds * sampleRate_))) {
  for (auto& voice : voices_) voice = std::make_unique<Voice>(baseRatio_);
}

Instrument::~Instrument() = default;

bool Instrument::Ready() const {
  return std::all_of(voices_.begin(), voices_.end(),
                     [](const auto& voice) { return voice->Ready(); });
}

void Instrument::SetPlayValues(const PlayValues& values) {
  values_ = values;
  levelTarget_ = static_cast<float>(
      std::pow(10.0, static_cast<double>(Value(values, PlayControl::Level)) / 20.0));
  if (!levelSet_) level_ = levelTarget_;
  levelSet_ = true;
  PitchBend(wheel_);
}

void Instrument::StartFade(Voice& voice, std::int32_t frames) {
  voice.FadeOut(std::max(frames, quickFade_));
}

Voice& Instrument::FreeVoice() {
  Voice* oldest = nullptr;
  for (auto& voice : voices_) {
    if (!voice->Active()) return *voice;
    // The oldest of the fading notes, or of all where none fades.
    const bool older = oldest == nullptr || (voice->Fading() && !oldest->Fading()) ||
                       (voice->Fading() == oldest->Fading() && voice->Order() < oldest->Order());
    if (older) oldest = voice.get();
  }
  // Every slot sounds: more notes fade than there are voices. The oldest of
  // them ends at once.
  oldest->Stop();
  return *oldest;
}

void Instrument::NoteOn(int midiNote, int velocity, const SettingValues& settings) {
  const std::optional<int> pitch = MidiNotePitch(midiNote);
  if (!pitch) return;
  const int limit = static_cast<int>(Value(values_, PlayControl::Voices));
  if (limit <= 1) {
    // One voice plays as the program does: the latest note cuts the last.
    for (auto& voice : voices_) voice->Stop();
  } else {
    // The oldest of the notes that are not already giving way gives way.
    for (;;) {
      int sounding = 0;
      Voice* oldest = nullptr;
      for (auto& voice : voices_) {
        if (!voice->Active() || voice->Fading()) continue;
        ++sounding;
        if (oldest == nullptr || voice->Order() < oldest->Order()) oldest = voice.get();
      }
      if (sounding < limit) break;
      oldest->FadeOut(quickFade_);
    }
  }
  // 0 % plays every note at full level, 100 % at velocity / 127.
  const double sensitivity =
      static_cast<double>(Value(values_, PlayControl::VelocitySensitivity)) / 100.0;
  const double gain = 1.0 - sensitivity + sensitivity * std::clamp(velocity, 1, 127) / 127.0;
  FreeVoice().Start(midiNote, *pitch, settings, static_cast<float>(gain), nextOrder_++);
}

void Instrument::NoteOff(int midiNote) {
  if (static_cast<NoteOffMode>(Value(values_, PlayControl::NoteOff)) != NoteOffMode::FadeOut) {
    return;
  }
  FadeOut(midiNote);
}

// All Notes Off and a transport that stops end every note whatever the
// note-off mode says: a musician who stops wants silence, not notes ringing
// on for up to a second. Ring out keeps the notes of a song that plays
// through as they were made.
void Instrument::AllNotesOff() {
  FadeOut(-1);
}

void Instrument::FadeOut(int midiNote) {
  const auto release = static_cast<std::int32_t>(std::lround(
      static_cast<double>(Value(values_, PlayControl::Release)) / 1000.0 * sampleRate_));
  for (auto& voice : voices_) {
    if (voice->Active() && (midiNote < 0 || voice->MidiNote() == midiNote)) {
      StartFade(*voice, release);
    }
  }
}

void Instrument::AllSoundOff() {
  for (auto& voice : voices_) {
    if (voice->Active()) StartFade(*voice, quickFade_);
  }
}

void Instrument::PitchBend(int value) {
  wheel_ = std::clamp(value, 0, 16383);
  bendTarget_ = static_cast<double>(wheel_ - 8192) / 8192.0 *
                static_cast<double>(Value(values_, PlayControl::BendRange));
}

void Instrument::Reset() {
  for (auto& voice : voices_) voice->Stop();
  wheel_ = 8192;
  bendTarget_ = 0.0;
  bend_ = 0.0;
  level_ = levelTarget_;
}

double Instrument::Ratio() const {
  // Bent up, the note is played faster: fewer frames per sample of it.
  return bend_ == 0.0 ? baseRatio_ : baseRatio_ * std::exp2(-bend_ / 12.0);
}

void Instrument::Render(float* out, std::uint32_t frames) {
  std::fill(out, out + frames, 0.0f);
  std::uint32_t done = 0;
  while (done < frames) {
    const auto block =
        static_cast<std::int32_t>(std::min<std::uint32_t>(frames - done, Voice::kMaxFrames));
    float* at = out + done;
    if (bend_ != bendTarget_) {
      const double glide = 1.0 - std::exp(-block / (kBendGlideSeconds * sampleRate_));
      bend_ += (bendTarget_ - bend_) * glide;
      if (std::fabs(bendTarget_ - bend_) < 1e-5) bend_ = bendTarget_;
    }
    const double ratio = Ratio();
    for (auto& voice : voices_) voice->AddTo(at, block, ratio);
    if (level_ != levelTarget_) {
      const float from = level_;
      const double glide = 1.0 - std::exp(-block / (kLevelGlideSeconds * sampleRate_));
      level_ += static_cast<float>((levelTarget_ - level_) * glide);
      if (std::fabs(levelTarget_ - level_) < 1e-6f * levelTarget_) level_ = levelTarget_;
      for (std::int32_t i = 0; i < block; ++i) {
        at[i] *= from + (level_ - from) * static_cast<float>(i + 1) / static_cast<float>(block);
      }
    } else if (level_ != 1.0f) {
      for (std::int32_t i = 0; i < block; ++i) at[i] *= level_;
    }
    done += static_cast<std::uint32_t>(block);
  }
}

}  // namespace vorix
