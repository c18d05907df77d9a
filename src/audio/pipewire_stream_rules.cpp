/*
 * Turns what a PipeWire server reports into decisions, apart from any connection. Errors and
 * states become a reason for the loss, or nothing. A late cycle is noted in an atomic, TakeGrowth
 * makes a larger period of it on another thread, and AskedPeriod::Check hands that period to a
 * stream that has not asked for it yet.
 */
#include "audio/pipewire_stream_rules.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "synth/sample_rate.h"

namespace vorix {

bool IsAudioOutputClass(std::string_view mediaClass) {
  return mediaClass == "Audio/Sink" || mediaClass == "Audio/Duplex";
}

std::optional<std::string> CoreErrorLoss(std::uint32_t id, int result, const char* message) {
  // Only an error on the connection itself ends it.
  if (id != PW_ID_CORE) return std::nullopt;
  if (result == -EPIPE) return "the server went away";
  if (message != nullptr) return message;
  return std::strerror(result < 0 ? -result : result);
}

std::optional<std::string> StreamStateLoss(pw_stream_state state, const char* error) {
  if (state == PW_STREAM_STATE_ERROR) return error != nullptr ? error : "the stream failed";
  if (state == PW_STREAM_STATE_UNCONNECTED) return "the stream was disconnected";
  return std::nullopt;
}

bool CycleWatch::Missed(std::uint32_t clockId, std::uint64_t position, std::uint64_t duration) {
  const bool fresh = !seen_ || clockId != clockId_ || position < position_ ||
                     position - position_ > std::uint64_t{SampleRate};
  if (!fresh && position == position_) return false;  // the same cycle again
  // The step is held against the previous cycle's duration, which is how far the clock moves by
  // one cycle: after 1000 with 256 frames, 1256 is on time and 1512 means a missed cycle.
  const bool missed = !fresh && position - position_ > duration_;
  seen_ = true;
  clockId_ = clockId;
  position_ = position;
  duration_ = duration;
  return missed;
}

bool CycleWatch::Late(std::uint64_t cycleStartNanoseconds, std::uint64_t nowNanoseconds,
                      std::uint64_t duration, std::uint32_t rate) {
  // A driver that gives no time (0, long before now), or a time that is not
  // this cycle's.
  constexpr std::uint64_t kSecond = 1'000'000'000;
  // The limit of a second also keeps the left product below within 64 bits. With 256 frames at
  // 48,000 Hz half a cycle is 2.67 ms, so a start 3 ms in is late and one 2.5 ms in is not.
  if (rate == 0 || nowNanoseconds <= cycleStartNanoseconds ||
      nowNanoseconds - cycleStartNanoseconds > kSecond) {
    return false;
  }
  // Twice the time since the start against the cycle's length, in whole
  // nanoseconds.
  return 2 * (nowNanoseconds - cycleStartNanoseconds) * rate > duration * kSecond;
}

int NextPeriodFrames(int frames) {
  return std::min(2 * frames, kPipeWireLargestPeriodFrames);
}

std::string PeriodText(int frames) {
  const auto tenths = static_cast<long>(std::nearbyint(frames * 10000.0 / SampleRate));
  return std::to_string(frames) + " frames (" + std::to_string(tenths / 10) + "." +
         std::to_string(tenths % 10) + " ms)";
}

AdaptivePeriod::AdaptivePeriod(const OutputLatency& latency)
    : frames_(latency.milliseconds ? static_cast<int>(NamedLatencyFrames(*latency.milliseconds))
                                   : kPipeWirePeriodFrames),
      adapts_(!latency.milliseconds) {}

void AdaptivePeriod::NoteLateCycle(std::uint64_t cycleFrames) {
  std::uint64_t longest = lateCycleFrames_.load(std::memory_order_relaxed);
  // Keeps the larger value without a lock: a failed exchange reloads `longest`, so the loop ends
  // once a value at least as long is stored.
  while (cycleFrames > longest &&
         !lateCycleFrames_.compare_exchange_weak(longest, cycleFrames, std::memory_order_relaxed)) {
  }
}

std::optional<int> AdaptivePeriod::TakeGrowth() {
  // Taking the note clears it even when no growth follows: at a period of 512, a late cycle of 256
  // is dropped, while one of 512 gives 1024.
  const std::uint64_t late = lateCycleFrames_.exchange(0, std::memory_order_relaxed);
  const int frames = this->frames();
  if (!adapts_ || late == 0 || late < static_cast<std::uint64_t>(frames) ||
      frames >= kPipeWireLargestPeriodFrames) {
    return std::nullopt;
  }
  const int next = NextPeriodFrames(frames);
  frames_.store(next, std::memory_order_relaxed);
  change_.Note(static_cast<std::uint32_t>(frames), static_cast<std::uint32_t>(next));
  return next;
}

std::string AdaptivePeriod::TakeChange() {
  const std::optional<PendingLatencyChange::Change> change = change_.Take();
  if (!change) return {};
  return "the sound output was late for a period; it now buffers " +
         PeriodText(static_cast<int>(change->toFrames));
}

std::optional<int> AskedPeriod::Check(AdaptivePeriod& period) {
  // A growth taken by another stream shows in frames(): once 256 became 512 there, a stream that
  // last asked for 256 gets 512 here, then nothing.
  const int frames = period.TakeGrowth().value_or(period.frames());
  if (frames == frames_) return std::nullopt;
  frames_ = frames;
  return frames;
}

}  // namespace vorix
