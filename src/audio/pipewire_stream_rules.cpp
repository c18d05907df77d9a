/*
 * Holds the decisions of the PipeWire output apart from its calls to the server: what counts as a
 * sink, how an open ends, which errors lose the stream, and which period to ask for. In each cycle
 * the real-time thread puts the results of CycleWatch through CycleWaitNanoseconds into
 * NoteLateCycle, which leaves them in atomics. The connection's thread collects them through
 * AskedPeriod::Check and AdaptivePeriod::Check, where BufferingCourse decides. TakeChange later
 * puts the outcome into words.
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

// Other programs' playback streams are nodes too, so the media class decides; a node without one
// is no output.
bool IsAudioOutputNode(const char* type, const spa_dict* properties) {
  if (type == nullptr || properties == nullptr || std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0) {
    return false;
  }
  const char* mediaClass = spa_dict_lookup(properties, PW_KEY_MEDIA_CLASS);
  return mediaClass != nullptr && IsAudioOutputClass(mediaClass);
}

// The order matters: a playing stream is open even when time is up, and a loss is reported as such
// rather than as a timeout. Once time is up, a paused stream still counts as open.
StreamOpenStep StreamOpenStepFor(pw_stream_state state, bool lost, bool timeUp) {
  if (state == PW_STREAM_STATE_STREAMING) return StreamOpenStep::Open;
  if (state == PW_STREAM_STATE_ERROR || lost) return StreamOpenStep::Failed;
  if (!timeUp) return StreamOpenStep::Wait;
  return state == PW_STREAM_STATE_PAUSED ? StreamOpenStep::Open : StreamOpenStep::Untaken;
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

// A cycle should start where the last one ended, measured by the last one's length, so a change of
// period is no miss. After position 1000 with duration 256, 1256 is on time and 1512 has missed
// 256 frames.
bool CycleWatch::Missed(std::uint32_t clockId, std::uint64_t position, std::uint64_t duration) {
  // With no earlier cycle, another clock, a step back or a jump of more than a second's frames,
  // there is nothing to compare with, so counting starts anew.
  const bool fresh = !seen_ || clockId != clockId_ || position < position_ ||
                     position - position_ > std::uint64_t{SampleRate};
  if (!fresh && position == position_) return false;  // the same cycle again
  const bool missed = !fresh && position - position_ > duration_;
  missedFrames_ = missed ? position - position_ - duration_ : 0;
  seen_ = true;
  clockId_ = clockId;
  position_ = position;
  duration_ = duration;
  return missed;
}

// Late means strictly more than half the cycle has gone. At 44,100 a second, 441 frames last 10
// ms: a start after 6 ms is late, one after exactly 5 ms is not.
bool CycleWatch::Late(std::uint64_t cycleStartNanoseconds, std::uint64_t nowNanoseconds,
                      std::uint64_t duration, std::uint32_t rate) {
  // A driver that gives no time (0, long before now), or a time that is not
  // this cycle's.
  constexpr std::uint64_t kSecond = 1'000'000'000;
  if (rate == 0 || nowNanoseconds <= cycleStartNanoseconds ||
      nowNanoseconds - cycleStartNanoseconds > kSecond) {
    return false;
  }
  // Twice the time since the start against the cycle's length, in whole
  // nanoseconds.
  return 2 * (nowNanoseconds - cycleStartNanoseconds) * rate > duration * kSecond;
}

std::uint64_t CycleWaitNanoseconds(bool late, std::uint64_t cycleStartNanoseconds,
                                   std::uint64_t nowNanoseconds, std::uint64_t missedFrames,
                                   std::uint32_t rate) {
  const std::uint64_t lateBy =
      late && nowNanoseconds > cycleStartNanoseconds ? nowNanoseconds - cycleStartNanoseconds : 0;
  const std::uint64_t missedFor =
      rate != 0 ? missedFrames * 1'000'000'000 / rate : missedFrames * 1'000'000'000 / SampleRate;
  // The longer of the two, not their sum: 6 ms late with 441 frames missed at 44,100 gives 10 ms.
  return std::max(lateBy, missedFor);
}

int NextPeriodFrames(int frames) {
  return std::min(2 * frames, kPipeWireLargestPeriodFrames);
}

std::string PeriodText(int frames) {
  // Rounded to whole tenths first: 256 frames give 58, shown as 5.8 ms.
  const auto tenths = static_cast<long>(std::nearbyint(frames * 10000.0 / SampleRate));
  return std::to_string(frames) + " frames (" + std::to_string(tenths / 10) + "." +
         std::to_string(tenths % 10) + " ms)";
}

namespace {

std::optional<std::uint32_t> NamedFrames(const OutputLatency& latency) {
  if (!latency.milliseconds) return std::nullopt;
  return NamedLatencyFrames(*latency.milliseconds);
}

}  // namespace

AdaptivePeriod::AdaptivePeriod(const OutputLatency& latency, BufferingCourse::Figures figures)
    : frames_(static_cast<int>(NamedFrames(latency).value_or(kPipeWireSteps[0]))),
      adapts_(!latency.milliseconds),
      course_(kPipeWireSteps, NamedFrames(latency), figures) {}

// Runs on the real-time thread, so it takes no lock. The two maxima are kept separately and may
// come from different cycles.
void AdaptivePeriod::NoteLateCycle(std::uint64_t cycleFrames, std::uint64_t waitedNanoseconds) {
  const auto keepLongest = [](std::atomic<std::uint64_t>& longest, std::uint64_t value) {
    std::uint64_t seen = longest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once a value at least as large is stored.
    while (value > seen && !longest.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
  };
  keepLongest(lateCycleFrames_, cycleFrames);
  keepLongest(lateWaited_, waitedNanoseconds);
}

std::optional<int> AdaptivePeriod::Check(BufferingCourse::Duration now) {
  using Kind = BufferingCourse::Decision::Kind;
  // Taking the value and leaving 0 keeps one late cycle from being judged again at the next check.
  const std::uint64_t late = lateCycleFrames_.exchange(0, std::memory_order_relaxed);
  const BufferingCourse::Duration waited(lateWaited_.exchange(0, std::memory_order_relaxed));
  const std::lock_guard lock(mutex_);
  BufferingCourse::Decision decision;
  // A late cycle shorter than the present period says nothing against that period: at 512 frames,
  // a late cycle of 256 does not grow it again. A wait long enough for a stall counts whatever the
  // cycle's length.
  if (late != 0 &&
      (waited >= course_.stallAfter() || late >= static_cast<std::uint64_t>(frames()))) {
    decision = course_.Late(now, waited);
  }
  if (decision.kind == Kind::None) decision = course_.Look(now);
  switch (decision.kind) {
    case Kind::None:
      return std::nullopt;
    case Kind::Stall:
      stall_.Note(decision.stalled, decision.toFrames);
      return std::nullopt;
    case Kind::Grow:
    case Kind::Shrink:
      break;
  }
  frames_.store(static_cast<int>(decision.toFrames), std::memory_order_relaxed);
  change_.Note(decision.fromFrames, decision.toFrames);
  return static_cast<int>(decision.toFrames);
}

std::string AdaptivePeriod::TakeChange() {
  std::string text;
  if (const std::optional<PendingStall::Stall> stall = stall_.Take()) {
    text = StallText(stall->length, PeriodText(static_cast<int>(stall->frames)));
  }
  if (const std::optional<PendingLatencyChange::Change> change = change_.Take()) {
    if (!text.empty()) text += "; then ";
    const std::string period = PeriodText(static_cast<int>(change->toFrames));
    text += change->toFrames > change->fromFrames
                ? "the sound output was late for a period; it now buffers " + period
                : "the sound output has been on time for a while; it buffers " + period + " again";
  }
  return text;
}

// The period is shared between streams, so another stream's check may have taken the change. If
// this stream asked for 256 and the shared period is now 512, period.Check may return nothing, yet
// 512 is returned here once and remembered.
std::optional<int> AskedPeriod::Check(AdaptivePeriod& period, BufferingCourse::Duration now) {
  const int frames = period.Check(now).value_or(period.frames());
  if (frames == frames_) return std::nullopt;
  frames_ = frames;
  return frames;
}

}  // namespace vorix
