#include "audio/pipewire_output.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/memory_voice_buffer.h"
#include "audio/voice_mixer.h"
#include "synth/sample_rate.h"

namespace vorix {
namespace {

constexpr int kChannels = 2;
constexpr int kFrameBytes = kChannels * static_cast<int>(sizeof(std::int16_t));
// How long opening waits for each answer of the server: one that answers at
// all does so within milliseconds.
constexpr std::int64_t kOpenWaitNanoseconds = 2'000'000'000;

std::string ErrorText(int error) {
  return std::strerror(error < 0 ? -error : error);
}

void InitialisePipeWire() {
  static std::once_flag once;
  std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

// One connection to the server with its playback stream. The stream's
// process callback runs on PipeWire's real-time thread and only mixes; every
// other callback runs on the connection's own thread, with its lock held.
class PwStream {
 public:
  static Status Open(std::shared_ptr<PwStream>& opened) {
    InitialisePipeWire();
    std::shared_ptr<PwStream> stream(new PwStream());
    if (Status status = stream->Connect(); !status) return status;
    opened = std::move(stream);
    return Status::Ok();
  }

  PwStream(const PwStream&) = delete;
  PwStream& operator=(const PwStream&) = delete;
  ~PwStream() {
    if (loop_ != nullptr) pw_thread_loop_stop(loop_);
    if (stream_ != nullptr) pw_stream_destroy(stream_);
    if (core_ != nullptr) pw_core_disconnect(core_);
    if (context_ != nullptr) pw_context_destroy(context_);
    if (loop_ != nullptr) pw_thread_loop_destroy(loop_);
  }

  VoiceMixer& mixer() { return mixer_; }

  Status Connection() const {
    if (!lost_.load(std::memory_order_acquire)) return Status::Ok();
    const std::lock_guard lock(reasonMutex_);
    return Status::Error("PipeWire: " + lossReason_);
  }

 private:
  PwStream() = default;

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

    const std::string latency =
        std::to_string(kPipeWirePeriodFrames) + "/" + std::to_string(SampleRate);
    pw_properties* properties =
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                          PW_KEY_MEDIA_ROLE, "Music", PW_KEY_NODE_LATENCY, latency.c_str(),
                          PW_KEY_NODE_NAME, "vorix", PW_KEY_NODE_DESCRIPTION, "Vorix", nullptr);
    stream_ = pw_stream_new(core_, "Vorix", properties);
    if (stream_ == nullptr) return Failed("no stream could be made", errno);
    static const pw_stream_events streamEvents = [] {
      pw_stream_events events{};
      events.version = PW_VERSION_STREAM_EVENTS;
      events.state_changed = &PwStream::OnStateChanged;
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

    // Wait until the stream plays, so that a note right after the open
    // starts at once; a stream the server took but has not linked to its
    // sink yet is still a device, and plays once it is linked.
    timespec deadline{};
    pw_thread_loop_get_time(loop_, &deadline, kOpenWaitNanoseconds);
    while (true) {
      const char* error = nullptr;
      const pw_stream_state state = pw_stream_get_state(stream_, &error);
      if (state == PW_STREAM_STATE_STREAMING) break;
      if (state == PW_STREAM_STATE_ERROR || lost_.load()) {
        return OpenFailure(error != nullptr ? std::string(error) : LossReason());
      }
      if (pw_thread_loop_timed_wait_full(loop_, &deadline) != 0) {
        if (state == PW_STREAM_STATE_PAUSED) break;
        return OpenFailure("the server did not take the stream");
      }
    }
    return Status::Ok();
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
    while (!listed_ && !lost_.load()) {
      if (pw_thread_loop_timed_wait_full(loop_, &deadline) != 0) {
        answered = false;
        break;
      }
    }
    spa_hook_remove(&registryListener);
    pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
    if (lost_.load()) return OpenFailure(LossReason());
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
    if (properties == nullptr || std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0) return;
    const char* mediaClass = spa_dict_lookup(properties, PW_KEY_MEDIA_CLASS);
    if (mediaClass == nullptr) return;
    const std::string_view kind = mediaClass;
    if (kind == "Audio/Sink" || kind == "Audio/Duplex") self->sawAudioSink_ = true;
  }

  static void OnCoreDone(void* data, std::uint32_t id, int seq) {
    auto* self = static_cast<PwStream*>(data);
    if (id == PW_ID_CORE && seq == self->listedSeq_) self->listed_ = true;
    pw_thread_loop_signal(self->loop_, false);
  }

  static Status OpenFailure(const std::string& why) {
    return Status::Error("cannot open the sound output: PipeWire: " + why);
  }
  static Status Failed(const char* what, int error) {
    return OpenFailure(std::string(what) + " (" + ErrorText(error) + ")");
  }

  void Lose(std::string reason) {
    {
      const std::lock_guard lock(reasonMutex_);
      if (lost_.load()) return;
      lossReason_ = std::move(reason);
    }
    lost_.store(true, std::memory_order_release);
  }

  std::string LossReason() const {
    const std::lock_guard lock(reasonMutex_);
    return lossReason_;
  }

  static void OnCoreError(void* data, std::uint32_t id, int, int result, const char* message) {
    auto* self = static_cast<PwStream*>(data);
    // An error on the connection itself, above all a server that went away
    // (EPIPE); errors of single requests leave the stream as it is.
    if (id == PW_ID_CORE) {
      self->Lose(result == -EPIPE ? "the server went away"
                                  : (message != nullptr ? message : ErrorText(result)));
    }
    pw_thread_loop_signal(self->loop_, false);
  }

  static void OnStateChanged(void* data, pw_stream_state, pw_stream_state state,
                             const char* error) {
    auto* self = static_cast<PwStream*>(data);
    if (state == PW_STREAM_STATE_ERROR) {
      self->Lose(error != nullptr ? error : "the stream failed");
    } else if (state == PW_STREAM_STATE_UNCONNECTED) {
      self->Lose("the stream was disconnected");
    }
    pw_thread_loop_signal(self->loop_, false);
  }

  static void OnProcess(void* data) {
    auto* self = static_cast<PwStream*>(data);
    pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream_);
    if (buffer == nullptr) return;
    spa_data& out = buffer->buffer->datas[0];
    if (out.data != nullptr) {
      // The server says how many frames this period takes; where it does not,
      // one period of the stream's own size rather than the whole buffer,
      // which would put the next note that much later.
      const std::uint64_t wanted =
          buffer->requested != 0 ? buffer->requested : std::uint64_t{kPipeWirePeriodFrames};
      const auto frames =
          static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, out.maxsize / kFrameBytes));
      self->mixer_.Mix({static_cast<std::int16_t*>(out.data), std::size_t{frames} * kChannels});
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
  VoiceMixer mixer_;
  std::atomic<bool> lost_{false};
  mutable std::mutex reasonMutex_;
  std::string lossReason_;
};

// A voice plays a copy of its samples as they are when it starts, so that
// writing it while it sounds changes the next playing, not this one.
class PwVoice final : public MemoryVoiceBuffer {
 public:
  PwVoice(std::shared_ptr<PwStream> stream, std::uint64_t id)
      : stream_(std::move(stream)), id_(id) {}
  PwVoice(const PwVoice&) = delete;
  PwVoice& operator=(const PwVoice&) = delete;
  ~PwVoice() override { stream_->mixer().Stop(id_); }

  Status Play() override {
    const VoiceMixer::Start start = Starting();
    return stream_->mixer().StartTogether({&start, 1});
  }
  Status Stop() override {
    stream_->mixer().Stop(id_);
    return Status::Ok();
  }

  VoiceMixer::Start Starting() const {
    const std::span<const std::int16_t> samples = Samples();
    return {.voice = id_,
            .samples =
                std::make_shared<const std::vector<std::int16_t>>(samples.begin(), samples.end())};
  }
  const PwStream* stream() const { return stream_.get(); }

 private:
  std::shared_ptr<PwStream> stream_;
  std::uint64_t id_;
};

class PwDevice final : public AudioDevice {
 public:
  explicit PwDevice(std::shared_ptr<PwStream> stream) : stream_(std::move(stream)) {}

  // PipeWire mixes for every program alike; there is nothing to tie to a window.
  Status SetCooperativeLevel() override { return Status::Ok(); }
  Status CreateSoundBuffer(const VoiceBufferDescription& description,
                           std::unique_ptr<VoiceBuffer>& buffer) override {
    if (Status status = CheckVoiceBufferDescription(description); !status) return status;
    buffer = std::make_unique<PwVoice>(stream_, nextVoice_++);
    return Status::Ok();
  }
  Status StartTogether(std::span<VoiceBuffer* const> voices) override {
    std::vector<VoiceMixer::Start> starts;
    for (VoiceBuffer* voice : voices) {
      const auto* pwVoice = dynamic_cast<const PwVoice*>(voice);
      // A voice of another device sounds on that device, in turn.
      if (pwVoice == nullptr || pwVoice->stream() != stream_.get()) {
        return AudioDevice::StartTogether(voices);
      }
      starts.push_back(pwVoice->Starting());
    }
    return stream_->mixer().StartTogether(starts);
  }
  Status Connection() const override { return stream_->Connection(); }

 private:
  std::shared_ptr<PwStream> stream_;
  std::uint64_t nextVoice_ = 1;
};

class PwOutput final : public AudioOutput {
 public:
  Status OpenDefaultDevice(std::unique_ptr<AudioDevice>& device) override {
    std::shared_ptr<PwStream> stream;
    if (Status status = PwStream::Open(stream); !status) return status;
    device = std::make_unique<PwDevice>(std::move(stream));
    return Status::Ok();
  }
};

}  // namespace

std::unique_ptr<AudioOutput> MakePipeWireOutput() {
  return std::make_unique<PwOutput>();
}

}  // namespace vorix
