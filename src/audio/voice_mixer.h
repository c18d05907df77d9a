#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "synth/status.h"

namespace vorix {

// The voices of an output that mixes them itself, shared between the
// program's thread, which starts and stops them, and the output's real-time
// thread, which mixes them one period at a time. The mixing side never waits:
// it takes the program's changes when the lock is free at the start of a
// period, and otherwise mixes on as before and takes them a period later.
// Voices started in one call start in the same period, at its first frame.
class VoiceMixer {
 public:
  // A voice's samples as they were when it was started; the mixer keeps them
  // while they sound, whatever happens to the voice afterwards.
  using Samples = std::shared_ptr<const std::vector<std::int16_t>>;
  struct Start {
    std::uint64_t voice;  // any number that tells the voices apart
    Samples samples;
  };
  // Voices that sound at once; more are refused.
  static constexpr std::size_t kCapacity = 8;

  // Starts the voices from their first sample, restarting any that sounds.
  // Refused, changing nothing, when more than kCapacity would sound.
  Status StartTogether(std::span<const Start> voices);
  // Silences the voice; nothing happens when it does not sound.
  void Stop(std::uint64_t voice);

  // On the mixing thread: the next frames, 16-bit stereo interleaved (left,
  // right), each the saturated sum of the sounding voices' next samples on
  // both channels; silence where none sounds. A voice ends after its last
  // sample.
  void Mix(std::span<std::int16_t> stereo);

 private:
  struct Sounding {
    std::uint64_t voice = 0;
    std::uint64_t start = 0;  // which start of the voice this is
    Samples samples;
    std::size_t position = 0;  // next sample; mixing side only
  };
  using Voices = std::array<Sounding, kCapacity>;

  void TakeChanges();
  void ReleaseTaken();

  std::mutex mutex_;  // guards everything up to mixing_
  Voices wanted_;
  std::size_t wantedCount_ = 0;
  bool changed_ = false;
  std::uint64_t nextStart_ = 1;
  std::vector<Samples> released_;  // no longer wanted, perhaps still mixed

  Voices mixing_;  // the mixing thread's own
  std::size_t mixingCount_ = 0;
};

}  // namespace vorix
