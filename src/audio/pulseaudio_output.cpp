#include "audio/pulseaudio_output.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "audio/latency_change.h"
#include "audio/mixing_device.h"
#include "audio/pulseaudio_buffering.h"
#include "audio/pulseaudio_failure.h"
#include "audio/stream_loss.h"
#include "audio/voice_mixer.h"
#include "synth/sample_rate.h"

namespace vorix {
namespace {

using Duration = BufferingCourse::Duration;
using Kind = BufferingCourse::Decision::Kind;

constexpr std::uint32_t kFrameBytes = kPulseAudioFrameBytes;
// How long opening waits for the server, all steps together: one that
// answers at all does so within milliseconds, and a stopped one must not
// hold the program.
constexpr pa_usec_t kOpenWait = 2 * PA_USEC_PER_SEC;
constexpr const char* kNoAnswer = "no answer within 2 s";
// How often the stream looks whether it has been calm long enough to take
// less buffering: the calm stretch is half a minute or more, so a second
// either way is nothing.
constexpr pa_usec_t kLookEvery = PA_USEC_PER_SEC;

// The stream asks for early requests: the server then keeps the sink only a
// request ahead and asks for more as soon as a request's worth has played,
// so that most of the target waits in the queue, where it covers a late
// turn of the program (PulseAudioQueueFor).
constexpr pa_stream_flags_t kStreamFlags = PA_STREAM_EARLY_REQUESTS;

// The stream's thread runs the write callback, which mixes every period; on
// a busy machine an ordinary thread comes too late and the server plays
// silence. It asks for real-time scheduling, which it gets where the system
// allows (as root, or with a real-time limit); refused, it keeps its own, as
// every thread does on such a system.
void RaiseStreamThread() {
  constexpr int kPriority = VORIX_MIX_RT_PRIORITY;
  if (kPriority <= 0) return;
  const sched_param priority{.sched_priority = kPriority};
  pthread_setschedparam(pthread_self(), SCHED_RR, &priority);
}

// The buffering of one run of the program, kept across the streams it opens,
// so that a stream opened again starts where the last one ended.
struct RunBuffering {
  explicit RunBuffering(const OutputLatency& latency) : course(PulseAudioCourse(latency)) {}
  std::mutex mutex;
  BufferingCourse course;
};

// The loop's monotonic clock, read through the vDSO, without entering the
// kernel.
Duration Now() {
  return std::chrono::microseconds(pa_rtclock_now());
}

// One connection to the server with its playback stream. Every callback runs
// on the connection's own thread; the write callback only mixes.
class PaStream final : public MixingStream {
 public:
  static Status Open(std::shared_ptr<RunBuffering> buffering,
                     std::shared_ptr<MixingStream>& opened) {
    std::shared_ptr<PaStream> stream(new PaStream(std::move(buffering)));
    if (Status status = stream->Connect(); !status) return status;
    opened = std::move(stream);
    return Status::Ok();
  }

  PaStream(const PaStream&) = delete;
  PaStream& operator=(const PaStream&) = delete;
  ~PaStream() override {
    if (loop_ == nullptr) return;
    // With the thread stopped no callback runs any more.
    pa_threaded_mainloop_stop(loop_);
    if (late_ != nullptr) pa_threaded_mainloop_get_api(loop_)->defer_free(late_);
    if (look_ != nullptr) pa_threaded_mainloop_get_api(loop_)->time_free(look_);
    if (stream_ != nullptr) {
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
    }
    if (context_ != nullptr) {
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
    pa_threaded_mainloop_free(loop_);
  }

  Status Connection() const override { return loss_.Connection(); }

  std::string TakeLatencyChange() override {
    std::string text;
    if (const std::optional<PendingStall::Stall> stall = stall_.Take()) {
      text = PulseAudioStallText(stall->length, stall->frames);
    }
    if (const std::optional<PendingLatencyChange::Change> change = latencyChange_.Take()) {
      if (!text.empty()) text += "; then ";
      text += PulseAudioLatencyChangeText(change->fromFrames, change->toFrames);
    }
    return text;
  }

 private:
  explicit PaStream(std::shared_ptr<RunBuffering> buffering) : buffering_(std::move(buffering)) {}

  Status Connect() {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) return PulseAudioOpenFailure(PA_ERR_INTERNAL, "no thread");
    pa_threaded_mainloop_set_name(loop_, "vorix-sound");
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Vorix");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "io.github.vorix.Vorix");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "io.github.vorix.Vorix");
    context_ =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Vorix", properties);
    pa_proplist_free(properties);
    if (context_ == nullptr) return PulseAudioOpenFailure(PA_ERR_INTERNAL, "no context");
    pa_context_set_state_callback(context_, &PaStream::OnContextState, this);
    if (pa_threaded_mainloop_start(loop_) < 0) {
      return PulseAudioOpenFailure(PA_ERR_INTERNAL, "its thread does not start");
    }

    pa_threaded_mainloop_lock(loop_);
    Status status = ConnectLocked();
    pa_threaded_mainloop_unlock(loop_);
    return status;
  }

  Status ConnectLocked() {
    const pa_usec_t deadline = pa_rtclock_now() + kOpenWait;
    // A server that is not running is not started for the program.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      return PulseAudioOpenFailure(pa_context_errno(context_));
    }
    const auto contextReady = [&] { return pa_context_get_state(context_) == PA_CONTEXT_READY; };
    const auto contextFailed = [&] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)); };
    if (Status status = WaitReady(deadline, contextReady, contextFailed); !status) return status;

    const pa_sample_spec format{.format = PA_SAMPLE_S16NE, .rate = SampleRate, .channels = 2};
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
    stream_ = pa_stream_new_with_proplist(context_, "Vorix", &format, nullptr, properties);
    pa_proplist_free(properties);
    if (stream_ == nullptr) return PulseAudioOpenFailure(pa_context_errno(context_));
    pa_stream_set_state_callback(stream_, &PaStream::OnStreamState, this);
    pa_stream_set_write_callback(stream_, &PaStream::OnWrite, this);
    std::uint32_t target = 0;
    bool adapts = false;
    {
      const std::lock_guard lock(buffering_->mutex);
      target = buffering_->course.frames();
      adapts = buffering_->course.adapts();
    }
    const PulseAudioQueue queue = PulseAudioQueueFor(target);
    // Late signs are judged once the callback that saw them is done; a
    // named latency stays, but its stalls are told too.
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    late_ = api->defer_new(api, &PaStream::OnLate, this);
    if (late_ == nullptr) return PulseAudioOpenFailure(PA_ERR_INTERNAL, "no event");
    api->defer_enable(late_, 0);
    watch_.Restart(queue.queueFrames, Now());
    pa_stream_set_underflow_callback(stream_, &PaStream::OnUnderflow, this);
    if (adapts) {
      look_ =
          pa_context_rttime_new(context_, pa_rtclock_now() + kLookEvery, &PaStream::OnLook, this);
      if (look_ == nullptr) return PulseAudioOpenFailure(PA_ERR_INTERNAL, "no timer");
    }

    const pa_buffer_attr attributes = PulseAudioBufferAttributes(queue);
    // No sink named: the stream plays on the default sink and follows it.
    if (pa_stream_connect_playback(stream_, nullptr, &attributes, kStreamFlags, nullptr, nullptr) <
        0) {
      return PulseAudioOpenFailure(pa_context_errno(context_));
    }
    const auto streamReady = [&] { return pa_stream_get_state(stream_) == PA_STREAM_READY; };
    const auto streamFailed = [&] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)); };
    return WaitReady(deadline, streamReady, streamFailed);
  }

  // Waits until the connection or the stream is ready, or has failed, or the
  // deadline has passed; ready is the only success.
  template <typename Ready, typename Failed>
  Status WaitReady(pa_usec_t deadline, const Ready& ready, const Failed& failed) {
    if (!WaitUntil(deadline, [&] { return ready() || failed(); })) {
      return PulseAudioOpenFailure(PA_ERR_TIMEOUT, kNoAnswer);
    }
    if (!ready()) return PulseAudioOpenFailure(pa_context_errno(context_));
    return Status::Ok();
  }

  // Waits, with the loop's lock held, until `settled` holds or the deadline
  // (of the loop's real-time clock) passes; the callbacks wake it.
  template <typename Settled>
  bool WaitUntil(pa_usec_t deadline, const Settled& settled) {
    timedOut_ = false;
    pa_time_event* timer = pa_context_rttime_new(context_, deadline, &PaStream::OnTimer, this);
    while (!settled() && !timedOut_) pa_threaded_mainloop_wait(loop_);
    if (timer != nullptr) pa_threaded_mainloop_get_api(loop_)->time_free(timer);
    return settled();
  }

  static void OnTimer(pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
    auto* self = static_cast<PaStream*>(data);
    self->timedOut_ = true;
    pa_threaded_mainloop_signal(self->loop_, 0);
  }

  void Lose(int error) { loss_.Lose(PulseAudioFailureText(error)); }

  static void OnContextState(pa_context* context, void* data) {
    auto* self = static_cast<PaStream*>(data);
    // The first state the loop's own thread reports (the connection's
    // first step is reported on the thread that connects).
    if (!self->raised_ && pa_threaded_mainloop_in_thread(self->loop_) != 0) {
      self->raised_ = true;
      RaiseStreamThread();
    }
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
      // A server that goes away ends the connection without an error code
      // of its own.
      const int error = pa_context_errno(context);
      self->Lose(error == PA_OK ? PA_ERR_CONNECTIONTERMINATED : error);
    }
    pa_threaded_mainloop_signal(self->loop_, 0);
  }

  static void OnStreamState(pa_stream* stream, void* data) {
    auto* self = static_cast<PaStream*>(data);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
      const int error = pa_context_errno(pa_stream_get_context(stream));
      self->Lose(error == PA_OK ? PA_ERR_KILLED : error);
    }
    pa_threaded_mainloop_signal(self->loop_, 0);
  }

  // The server asks for more sound: every byte it asks for is mixed into the
  // server's own memory and handed over. A request that shows the stream
  // nearly ran dry is judged once this callback is done, since asking the
  // server for more buffering allocates.
  static void OnWrite(pa_stream* stream, std::size_t wanted, void* data) {
    auto* self = static_cast<PaStream*>(data);
    const Duration now = Now();
    if (const std::optional<Duration> waited = self->watch_.Request(wanted, now)) {
      self->SignLate(now, *waited);
    }
    while (wanted >= kFrameBytes) {
      void* memory = nullptr;
      std::size_t bytes = wanted;
      if (pa_stream_begin_write(stream, &memory, &bytes) < 0 || memory == nullptr) return;
      bytes = std::min(bytes, wanted);
      bytes -= bytes % kFrameBytes;
      if (bytes == 0) {
        pa_stream_cancel_write(stream);
        return;
      }
      self->mixer().Mix({static_cast<std::int16_t*>(memory), bytes / sizeof(std::int16_t)});
      if (pa_stream_write(stream, memory, bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
      wanted -= bytes;
    }
  }

  // The stream ran dry: the machine was late for the server, or the server
  // stopped, at least once. The stream runs through the silence between
  // notes, so this is usually heard by nobody.
  static void OnUnderflow(pa_stream*, void* data) {
    auto* self = static_cast<PaStream*>(data);
    const Duration now = Now();
    self->SignLate(now, self->watch_.Underflow(now));
  }

  // On the loop's thread: the sign is judged once the callback running now
  // is done, with the longest wait of the signs until then. Enabling an
  // event of the loop from its own thread neither allocates nor wakes
  // anything.
  void SignLate(Duration now, Duration waited) {
    lateAt_ = now;
    lateWaited_ = std::max(lateWaited_, waited);
    pa_threaded_mainloop_get_api(loop_)->defer_enable(late_, 1);
  }

  static void OnLate(pa_mainloop_api* api, pa_defer_event* event, void* data) {
    api->defer_enable(event, 0);
    auto* self = static_cast<PaStream*>(data);
    BufferingCourse::Decision decision;
    {
      const std::lock_guard lock(self->buffering_->mutex);
      decision = self->buffering_->course.Late(self->lateAt_, self->lateWaited_);
    }
    self->lateWaited_ = Duration{};
    self->Follow(decision);
  }

  // Every second: after a calm stretch the buffering takes a step back.
  static void OnLook(pa_mainloop_api*, pa_time_event* event, const timeval*, void* data) {
    auto* self = static_cast<PaStream*>(data);
    BufferingCourse::Decision decision;
    {
      const std::lock_guard lock(self->buffering_->mutex);
      decision = self->buffering_->course.Look(Now());
    }
    self->Follow(decision);
    pa_context_rttime_restart(self->context_, event, pa_rtclock_now() + kLookEvery);
  }

  // Asks the server for the buffering decided, or notes the stall; the
  // queue fills up afresh after either, and filling is no sign.
  void Follow(const BufferingCourse::Decision& decision) {
    if (decision.kind == Kind::None) return;
    const PulseAudioQueue queue = PulseAudioQueueFor(decision.toFrames);
    watch_.Restart(queue.queueFrames, Now());
    if (decision.kind == Kind::Stall) {
      stall_.Note(decision.stalled, decision.toFrames);
      return;
    }
    const pa_buffer_attr attributes = PulseAudioBufferAttributes(queue);
    if (pa_operation* operation = pa_stream_set_buffer_attr(stream_, &attributes, nullptr, nullptr);
        operation != nullptr) {
      pa_operation_unref(operation);
    }
    latencyChange_.Note(decision.fromFrames, decision.toFrames);
  }

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool timedOut_ = false;  // with the loop's lock
  bool raised_ = false;    // on the loop's thread
  // The event that judges late signs, with the latest sign's time and the
  // longest wait since it last ran; the timer that looks for calm; and the
  // watch on the server's requests: all of the loop's thread.
  pa_defer_event* late_ = nullptr;
  Duration lateAt_{};
  Duration lateWaited_{};
  pa_time_event* look_ = nullptr;
  PulseAudioRequestWatch watch_;
  std::shared_ptr<RunBuffering> buffering_;
  StreamLoss loss_;
  PendingLatencyChange latencyChange_;  // of the buffering, not yet told
  PendingStall stall_;                  // not yet told
};

}  // namespace

std::unique_ptr<AudioOutput> MakePulseAudioOutput(const OutputLatency& latency) {
  return MakeMixingOutput(
      [buffering = std::make_shared<RunBuffering>(latency)](std::shared_ptr<MixingStream>& stream) {
        return PaStream::Open(buffering, stream);
      });
}

}  // namespace vorix
