#include "audio/voice_mixer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "audio/voice_mix.h"

namespace vorix {

Status VoiceMixer::StartTogether(std::span<const Start> voices) {
  const std::scoped_lock lock(mutex_);
  ReleaseTaken();
  Voices wanted = wanted_;
  std::size_t count = wantedCount_;
  std::vector<Samples> released;
  for (const Start& start : voices) {
    auto* const end = wanted.begin() + static_cast<std::ptrdiff_t>(count);
    auto* const same = std::find_if(wanted.begin(), end, [&](const Sounding& sounding) {
      return sounding.voice == start.voice;
    });
    if (same == end) {
      if (count == kCapacity) {
        return Status::Error("the sound output cannot play more than " + std::to_string(kCapacity) +
                             " voices at once");
      }
      ++count;
    }
    if (same->samples != nullptr) released.push_back(std::move(same->samples));
    *same = Sounding{.voice = start.voice, .start = nextStart_++, .samples = start.samples};
  }
  released_.insert(released_.end(), std::make_move_iterator(released.begin()),
                   std::make_move_iterator(released.end()));
  wanted_ = std::move(wanted);
  wantedCount_ = count;
  changed_ = true;
  return Status::Ok();
}

void VoiceMixer::Stop(std::uint64_t voice) {
  const std::scoped_lock lock(mutex_);
  ReleaseTaken();
  // The stopped voice's samples are set aside before the voices after it
  // move up: moved over, they would be let go of here while the mixing side
  // may still hold them, and so be freed there.
  auto* const end = wanted_.begin() + static_cast<std::ptrdiff_t>(wantedCount_);
  auto* kept = wanted_.begin();
  for (auto* sounding = wanted_.begin(); sounding != end; ++sounding) {
    if (sounding->voice == voice) {
      if (sounding->samples != nullptr) released_.push_back(std::move(sounding->samples));
      continue;
    }
    if (kept != sounding) *kept = std::move(*sounding);
    ++kept;
  }
  if (kept == end) return;
  for (auto* gone = kept; gone != end; ++gone) *gone = Sounding{};
  wantedCount_ = static_cast<std::size_t>(kept - wanted_.begin());
  changed_ = true;
}

// Samples of voices stopped or started again before the mixing side took
// the last change are no longer mixed, and can go.
void VoiceMixer::ReleaseTaken() {
  if (!changed_) released_.clear();
}

// A voice that is still wanted keeps its place in its samples unless it was
// started again; one that ended on the mixing side stays ended.
void VoiceMixer::TakeChanges() {
  const std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock() || !changed_) return;
  Voices next;
  for (std::size_t i = 0; i < wantedCount_; ++i) {
    next[i] = wanted_[i];
    for (std::size_t j = 0; j < mixingCount_; ++j) {
      if (mixing_[j].start == wanted_[i].start) next[i].position = mixing_[j].position;
    }
  }
  // Samples this lets go of are still held by the program (wanted_ or
  // released_), so nothing is freed on the mixing thread.
  mixing_ = std::move(next);
  mixingCount_ = wantedCount_;
  changed_ = false;
}

void VoiceMixer::Mix(std::span<std::int16_t> stereo) {
  TakeChanges();
  const std::size_t frames = stereo.size() / 2;
  for (std::size_t frame = 0; frame < frames; ++frame) {
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < mixingCount_; ++i) {
      Sounding& voice = mixing_[i];
      if (voice.samples != nullptr && voice.position < voice.samples->size()) {
        sum += (*voice.samples)[voice.position++];
      }
    }
    const std::int16_t sample = SaturatedSample(sum);
    stereo[2 * frame] = sample;
    stereo[2 * frame + 1] = sample;
  }
}

}  // namespace vorix
