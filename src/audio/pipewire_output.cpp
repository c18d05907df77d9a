#include "audio/pipewire_output.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>

#include "audio/mixing_device.h"
#include "audio/pipewire_stream_rules.h"
#include "audio/voice_mixer.h"
#include "synth/sample_rate.h"

namespace vorix {
namespace {

constexpr int kChannels = 2;
constexpr int kFrameBytes = kChannels * static_cast<int>(sizeof(std::int16_t));
// How long opening waits for each answer of the server: one that answers at
// all does so within milliseconds.
constexpr std::int64_t kOpenWaitNanoseconds = 2'000'000'000;
// How often the connection's thread looks whether the real-time thread
// missed a cycle, or the stream has been calm long enough for a shorter
// period: soon enough that the next note usually meets the longer period,
// as the stream runs through the silence between notes.
constexpr long kBufferingCheckNanoseconds = 100'000'000;

BufferingCourse::Duration MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::string NodeLatency(int frames) {
  return std::to_string(frames) + "/" + std::to_string(SampleRate);
}

std::string ErrorText(int error) {
  return std::strerror(error < 0 ? -error : error);
}

void InitialisePipeWire() {
  static std::once_flag once;
  std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

// One connection to the server with its playback stream. The stream's
// process callback runs on PipeWire's real-time thread and only mixes and
// watches the graph's clock; every other callback runs on the connection's
// own thread, with its lock held.
class PwStream final : public MixingStream {
 public:
  static Status Open(std::shared_ptr<AdaptivePeriod> period,
                     std::shared_ptr<MixingStream>& opened) {
    InitialisePipeWire();
    std::shared_ptr<PwStream> stream(new PwStream(std::move(period)));
    if (Status status = stream->Connect(); !status) return status;
    opened = std::move(stream);
    return Status::Ok();
  }

  PwStream(const PwStream&) = delete;
  PwStream& operator=(const PwStream&) = delete;
  ~PwStream() override {
    if (loop_ != nullptr) pw_thread_loop_stop(loop_);
    if (checkTimer_ != nullptr) {
      pw_loop_destroy_source(pw_thread_loop_get_loop(loop_), checkTimer_);
    }
    if (stream_ != nullptr) pw_stream_destroy(stream_);
    if (core_ != nullptr) pw_core_disconnect(core_);
    if (context_ != nullptr) pw_context_destroy(context_);
    if (loop_ != nullptr) pw_thread_loop_destroy(loop_);
  }

  Status Connection() const override { return loss_.Connection(); }
  std::string TakeLatencyChange() override { return period_->TakeChange(); }

 private:
  explicit PwStream(std::shared_ptr<AdaptivePeriod> period) : period_(std::move(period)) {}

  Status Connect() {
    loop_ = pw_thread_loop_new("vorix-sound", nullptr);
    if (loop_ == nullptr) return Failed("its thread does not start", errno);
    // The settings of PipeWire's audio clients, whose mixing thread gets
    // real-time scheduling (directly where the system allows, else through
    // RealtimeKit): on a busy machine an ordinary thread misses periods and
    // the server plays silence in their place.
    context_ = pw_context_new(pw_thread_loop_get_loop(loop_),
                              pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
    if (context_ == nullptr) return Failed("no context could be made", errno);
    if (pw_thread_loop_start(loop_) != 0) return Failed("its thread does not start", errno);

    pw_thread_loop_lock(loop_);
    Status status = ConnectLocked();
    pw_thread_loop_unlock(loop_);
    return status;
  }

  Status ConnectLocked() {
    core_ = pw_context_connect(context_, nullptr, 0);
    if (core_ == nullptr) return Failed("no server answers", errno);
    static const pw_core_events coreEvents = [] {
      pw_core_events events{};
      events.version = PW_VERSION_CORE_EVENTS;
      events.done = &PwStream::OnCoreDone;
      events.error = &PwStream::OnCoreError;
      return events;
    }();
    // Macros of PipeWire's C interface, with C casts inside.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
    pw_core_add_listener(core_, &coreListener_, &coreEvents, this);
#pragma GCC diagnostic pop
    if (Status status = FindAudioSink(); !status) return status;

    asked_ = AskedPeriod(period_->frames());
    const std::string latency = NodeLatency(asked_.frames());
    pw_properties* properties =
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                          PW_KEY_MEDIA_ROLE, "Music", PW_KEY_NODE_LATENCY, latency.c_str(),
                          PW_KEY_NODE_NAME, "vorix", PW_KEY_NODE_DESCRIPTION, "Vorix", nullptr);
    // A named period, or one the machine needed on an earlier stream (before
    // the server went away), is the graph's while the stream plays.
    if (period_->forced()) {
      pw_properties_set(properties, PW_KEY_NODE_FORCE_QUANTUM,
                        std::to_string(period_->frames()).c_str());
    }
    stream_ = pw_stream_new(core_, "Vorix", properties);
    if (stream_ == nullptr) return Failed("no stream could be made", errno);
    static const pw_stream_events streamEvents = [] {
      pw_stream_events events{};
      events.version = PW_VERSION_STREAM_EVENTS;
      events.state_changed = &PwStream::OnStateChanged;
      events.io_changed = &PwStream::OnIoChanged;
      events.process = &PwStream::OnProcess;
      return events;
    }();
    pw_stream_add_listener(stream_, &streamListener_, &streamEvents, this);

    spa_audio_info_raw format{};
    format.format = SPA_AUDIO_FORMAT_S16;
    format.rate = SampleRate;
    format.channels = kChannels;
    format.position[0] = SPA_AUDIO_CHANNEL_FL;
    format.position[1] = SPA_AUDIO_CHANNEL_FR;
    std::uint8_t podBytes[1024];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, podBytes, sizeof podBytes);
    const spa_pod* parameters[] = {
        spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
    const auto flags = static_cast<pw_stream_flags>(
        PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    if (const int result =
            pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, parameters, 1);
        result < 0) {
      return Failed("the stream does not connect", result);
    }
    if (Status status = StartBufferingCheck(); !status) return status;

    // Wait until the stream plays, so that a note right after the open
    // starts at once; a stream the server took but has not linked to its
    // sink yet is still a device, and plays once it is linked.
    timespec deadline{};
    pw_thread_loop_get_time(loop_, &deadline, kOpenWaitNanoseconds);
    bool timeUp = false;
    while (true) {
      const char* error = nullptr;
      const pw_stream_state state = pw_stream_get_state(stream_, &error);
      switch (StreamOpenStepFor(state, loss_.lost(), timeUp)) {
        case StreamOpenStep::Open:
          return Status::Ok();
        case StreamOpenStep::Failed:
          return OpenFailure(error != nullptr ? std::string(error) : loss_.reason());
        case StreamOpenStep::Untaken:
          return OpenFailure("the server did not take the stream");
        case StreamOpenStep::Wait:
          break;
      }
      timeUp = pw_thread_loop_timed_wait_full(loop_, &deadline) != 0;
    }
  }

  // PipeWire may run for screens and cameras only, beside a PulseAudio
  // server that plays the sound; a stream with no sink to go to would play
  // into nothing, so such a server is no sound output. The server lists its
  // objects, and answers the sync that follows once it has listed them all.
  Status FindAudioSink() {
    static const pw_registry_events registryEvents = [] {
      pw_registry_events events{};
      events.version = PW_VERSION_REGISTRY_EVENTS;
      events.global = &PwStream::OnGlobal;
      return events;
    }();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
    pw_registry* registry = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
    if (registry == nullptr) return Failed("its objects cannot be listed", errno);
    spa_hook registryListener{};
    pw_registry_add_listener(registry, &registryListener, &registryEvents, this);
    listedSeq_ = pw_core_sync(core_, PW_ID_CORE, 0);
#pragma GCC diagnostic pop
    bool answered = true;
    timespec deadline{};
    pw_thread_loop_get_time(loop_, &deadline, kOpenWaitNanoseconds);
    while (!listed_ && !loss_.lost()) {
      if (pw_thread_loop_timed_wait_full(loop_, &deadline) != 0) {
        answered = false;
        break;
      }
    }
    spa_hook_remove(&registryListener);
    pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
    if (loss_.lost()) return OpenFailure(loss_.reason());
    if (!answered) {
      return OpenFailure("the server did not answer");
    }
    if (!sawAudioSink_) {
      return OpenFailure("the server has no audio output");
    }
    return Status::Ok();
  }

  static void OnGlobal(void* data, std::uint32_t, std::uint32_t, const char* type, std::uint32_t,
                       const spa_dict* properties) {
    auto* self = static_cast<PwStream*>(data);
    if (IsAudioOutputNode(type, properties)) self->sawAudioSink_ = true;
  }

  static void OnCoreDone(void* data, std::uint32_t id, int seq) {
    auto* self = static_cast<PwStream*>(data);
    if (id == PW_ID_CORE && seq == self->listedSeq_) self->listed_ = true;
    pw_thread_loop_signal(self->loop_, false);
  }

  static Status OpenFailure(const std::string& why) {
    return OutputOpenFailure("PipeWire: " + why);
  }
  static Status Failed(const char* what, int error) {
    return OpenFailure(std::string(what) + " (" + ErrorText(error) + ")");
  }

  static void OnCoreError(void* data, std::uint32_t id, int, int result, const char* message) {
    auto* self = static_cast<PwStream*>(data);
    if (auto reason = CoreErrorLoss(id, result, message)) self->loss_.Lose(std::move(*reason));
    pw_thread_loop_signal(self->loop_, false);
  }

  static void OnStateChanged(void* data, pw_stream_state, pw_stream_state state,
                             const char* error) {
    auto* self = static_cast<PwStream*>(data);
    if (auto reason = StreamStateLoss(state, error)) self->loss_.Lose(std::move(*reason));
    pw_thread_loop_signal(self->loop_, false);
  }

  // The graph's position, which its driver updates at the start of every
  // cycle, before this node is run.
  static void OnIoChanged(void* data, std::uint32_t id, void* area, std::uint32_t size) {
    auto* self = static_cast<PwStream*>(data);
    if (id != SPA_IO_Position) return;
    auto* position = area != nullptr && size >= sizeof(spa_io_position)
                         ? static_cast<spa_io_position*>(area)
                         : nullptr;
    self->position_.store(position, std::memory_order_release);
  }

  // On the connection's thread, with its lock held: a late or missed cycle
  // seen by the real-time thread makes the period longer, a calm stretch
  // shorter again. The server takes the graph's period from its clients'
  // wishes, the shortest one wins, and a period this stream misses is lost
  // whoever asked for it; so a grown period is also forced on the graph
  // while the stream plays. A named period is checked too, for its stalls.
  Status StartBufferingCheck() {
    pw_loop* loop = pw_thread_loop_get_loop(loop_);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
    checkTimer_ = pw_loop_add_timer(loop, &PwStream::OnBufferingCheck, this);
    if (checkTimer_ == nullptr) return Failed("its timer cannot be made", errno);
    timespec every{.tv_sec = 0, .tv_nsec = kBufferingCheckNanoseconds};
    pw_loop_update_timer(loop, checkTimer_, &every, &every, false);
#pragma GCC diagnostic pop
    return Status::Ok();
  }

  // The run's period, asked for whenever this stream has not asked for it
  // yet, whichever stream's check took it (AskedPeriod says why). A period
  // back at the start is no longer forced ("0").
  static void OnBufferingCheck(void* data, std::uint64_t) {
    auto* self = static_cast<PwStream*>(data);
    const std::optional<int> asking = self->asked_.Check(*self->period_, MonotonicNow());
    if (!asking) return;
    const int frames = *asking;
    const std::string latency = NodeLatency(frames);
    const std::string quantum = self->period_->forced() ? std::to_string(frames) : "0";
    const spa_dict_item items[] = {
        {PW_KEY_NODE_LATENCY, latency.c_str()},
        {PW_KEY_NODE_FORCE_QUANTUM, quantum.c_str()},
    };
    const spa_dict properties = SPA_DICT_INIT_ARRAY(items);
    pw_stream_update_properties(self->stream_, &properties);
  }

  static void OnProcess(void* data) {
    auto* self = static_cast<PwStream*>(data);
    if (const spa_io_position* position = self->position_.load(std::memory_order_acquire)) {
      const spa_io_clock& clock = position->clock;
      // Read through the vDSO, without entering the kernel.
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      const auto nowNanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000 +
                                  static_cast<std::uint64_t>(now.tv_nsec);
      const std::uint32_t rate = clock.rate.denom / std::max(clock.rate.num, 1u);
      const bool missed = self->cycles_.Missed(clock.id, clock.position, clock.duration);
      const bool late = CycleWatch::Late(clock.nsec, nowNanoseconds, clock.duration, rate);
      if (missed || late) {
        self->period_->NoteLateCycle(clock.duration,
                                     CycleWaitNanoseconds(late, clock.nsec, nowNanoseconds,
                                                          self->cycles_.missedFrames(), rate));
      }
    }
    pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream_);
    if (buffer == nullptr) return;
    spa_data& out = buffer->buffer->datas[0];
    if (out.data != nullptr) {
      // The server says how many frames this period takes; where it does not,
      // one period of the stream's own size rather than the whole buffer,
      // which would put the next note that much later.
      const std::uint64_t wanted = buffer->requested != 0
                                       ? buffer->requested
                                       : static_cast<std::uint64_t>(self->period_->frames());
      const auto frames =
          static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, out.maxsize / kFrameBytes));
      self->mixer().Mix({static_cast<std::int16_t*>(out.data), std::size_t{frames} * kChannels});
      out.chunk->offset = 0;
      out.chunk->stride = kFrameBytes;
      out.chunk->size = frames * kFrameBytes;
    }
    pw_stream_queue_buffer(self->stream_, buffer);
  }

  pw_thread_loop* loop_ = nullptr;
  pw_context* context_ = nullptr;
  pw_core* core_ = nullptr;
  pw_stream* stream_ = nullptr;
  spa_hook coreListener_{};
  spa_hook streamListener_{};
  int listedSeq_ = -1;  // of the sync after the objects are listed
  bool listed_ = false;
  bool sawAudioSink_ = false;
  spa_source* checkTimer_ = nullptr;
  AskedPeriod asked_;  // of this stream, on the connection's thread
  std::atomic<spa_io_position*> position_{nullptr};
  CycleWatch cycles_;                       // the real-time thread's own
  std::shared_ptr<AdaptivePeriod> period_;  // the output's, kept over reopening
  StreamLoss loss_{"PipeWire: "};
};

}  // namespace

std::unique_ptr<AudioOutput> MakePipeWireOutput(const OutputLatency& latency) {
  // The period grown on one stream stays for the next, all through the run.
  return MakeMixingOutput(
      [period = std::make_shared<AdaptivePeriod>(latency)](std::shared_ptr<MixingStream>& stream) {
        return PwStream::Open(period, stream);
      });
}

}  // namespace vorix
