#include "audio/openal_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>
#include <sched.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "audio/memory_voice_buffer.h"
#include "synth/sample_rate.h"

namespace vorix {
namespace {

constexpr ALCint kMixRate = SampleRate;
constexpr std::string_view kNullDeviceName = "No Output";
// The mixing period: OpenAL Soft 1.19 ignores the context's refresh rate and
// reads the period from the alsoft.conf beside the program; the refresh rate
// asks the same of a version that does take it.
constexpr ALCint kMixPeriodFrames = VORIX_MIX_PERIOD_FRAMES;
constexpr ALCint kMixRefresh = kMixRate / kMixPeriodFrames;

// The events extension, final and as OpenAL Soft 1.19 offers it, for the
// reason a device was lost. Neither is in the headers of every version.
using EventCallback = void(AL_APIENTRY*)(ALenum type, ALuint object, ALuint param, ALsizei length,
                                         const ALchar* message, void* user);
using EventControlFunction = void(AL_APIENTRY*)(ALsizei count, const ALenum* types,
                                                ALboolean enable);
using EventCallbackFunction = void(AL_APIENTRY*)(EventCallback callback, void* user);
constexpr ALenum kDisconnectedEvent = 0x19A6;              // AL_SOFT_events
constexpr ALenum kDisconnectedExperimentalEvent = 0x1227;  // AL_SOFTX_events

std::string AlcErrorText(ALCdevice* device) {
  const ALCenum error = alcGetError(device);
  const ALCchar* text = alcGetString(device, error);
  return text != nullptr ? text : "OpenAL error " + std::to_string(error);
}

// What happened in plain words, with OpenAL's own words last, as a detail:
// they are an error code's name, which may mislead on its own ("Out of
// Memory" for a machine without a sound card), so they are quoted as
// OpenAL's, in parentheses as every output's library words are, which a
// notice moves to its end.
std::string WithOpenAlWords(const std::string& what, const std::string& openAlSays) {
  return what + " (OpenAL says \"" + openAlSays + "\")";
}

// An open that failed: what happened, with OpenAL's own words as the detail.
Status OpenFailure(const std::string& what, const std::string& openAlSays) {
  return OutputOpenFailure(WithOpenAlWords(what, openAlSays));
}

// ALSA's messages go to the error stream unless a handler takes them; this
// one drops them (see KeepLibrariesQuiet).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft and the ALSA library it loads write every failure of their
// probing to the error stream, a few lines at each open where there is no
// sound card: the program tells the user why nothing plays itself, once.
// OpenAL's log level is read from the environment when OpenAL is first used,
// so this runs before that, where the output is made (at start, before the
// device thread and the window's threads); a level the user set is kept.
// ALSA's handler is set on the library OpenAL loads: the same library, left
// loaded here so that the handler stays.
void KeepLibrariesQuiet() {
  static std::once_flag once;
  std::call_once(once, [] {
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;  // no ALSA, no chatter of its own
    using SetHandler = int (*)(AlsaErrorHandler);
    auto* setHandler = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(&DropAlsaMessage);
  });
}

// The result of the AL calls since the last check, worded after the step.
Status CheckAl(const char* step) {
  const ALenum error = alGetError();
  if (error == AL_NO_ERROR) return Status::Ok();
  const ALchar* text = alGetString(error);
  return Status::Error(std::string("the sound output cannot ") + step + ": " +
                       (text != nullptr ? text : "OpenAL error " + std::to_string(error)));
}

// The thread of the PulseAudio client library that carries the mixed sound
// to the server: the mixing thread waits on it every period. OpenAL gives
// its own mixing thread real-time scheduling (rt-prio in alsoft.conf) but
// not this one, and on a busy machine its waits leave gaps in the sound; it
// gets the same priority where the system allows (as root, or with a
// real-time limit), and keeps its own where not.
void RaiseSoundServerThreads() {
  constexpr int kPriority = VORIX_MIX_RT_PRIORITY;
  if (kPriority <= 0) return;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name != "threaded-ml") continue;
    const sched_param priority{.sched_priority = kPriority};
    const pid_t thread = std::stoi(task.path().filename().string());
    // Refused without the right to real-time scheduling: the thread keeps
    // its priority, as every thread does on such a system.
    if (sched_setscheduler(thread, SCHED_RR, &priority) != 0) return;
  }
}

// One opened device with its context. Voices share it with their device, so
// a voice that outlives the device's replacement still plays and is deleted
// in its own context.
class AlSession {
 public:
  // The default device when the name is empty.
  static Status Open(const std::string& name, std::shared_ptr<AlSession>& session) {
    ALCdevice* device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (device == nullptr) {
      // OpenAL tells no more than an error word ("Out of Memory" for a
      // machine where no backend opens): the words say what it means.
      const std::string which = name.empty()
                                    ? "no sound server answered and no sound card could be opened"
                                    : "\"" + name + "\" could not be opened: it is gone or busy";
      return OpenFailure(which, AlcErrorText(nullptr));
    }
    // OpenAL Soft falls back on a backend that opens without any sound
    // reaching a speaker; that is no sound output.
    const ALCchar* openedName = alcGetString(device, ALC_DEVICE_SPECIFIER);
    if (openedName != nullptr && std::string_view(openedName) == kNullDeviceName) {
      alcCloseDevice(device);
      return OutputOpenFailure(
          "there is no sound server or sound card to play on: OpenAL found no output device");
    }
    // Without the limiter the voices add up as a plain sum that saturates,
    // rather than being turned down together when they are loud.
    const ALCint attributes[] = {
        ALC_FREQUENCY, kMixRate, ALC_REFRESH, kMixRefresh, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
      const std::string reason = AlcErrorText(device);
      alcCloseDevice(device);
      return OpenFailure("the sound device refused to play 16-bit sound at 44,100 Hz", reason);
    }
    RaiseSoundServerThreads();
    std::shared_ptr<AlSession> opened(new AlSession(device, context));
    if (Status status = opened->MakeCurrent(); !status) return status;
    opened->directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    opened->canTellConnection_ = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
    opened->WatchForLoss();
    alGetError();
    session = std::move(opened);
    return Status::Ok();
  }

  AlSession(const AlSession&) = delete;
  AlSession& operator=(const AlSession&) = delete;
  ~AlSession() {
    // No event may reach a session that is gone.
    if (setEventCallback_ != nullptr && MakeCurrent()) setEventCallback_(nullptr, nullptr);
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  // Fails once the device is lost: its sound server went away or its sound
  // card was removed. OpenAL never reconnects a lost device; a new one must
  // be opened.
  Status Connection() const {
    if (!canTellConnection_) return Status::Ok();
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
    if (connected == ALC_TRUE) return Status::Ok();
    const std::lock_guard lock(lossMutex_);
    if (lossReason_.empty()) return Status::Error("its sound server or sound card went away");
    return Status::Error(WithOpenAlWords("its sound server or sound card went away", lossReason_));
  }

  // Starts the sources in one call, so that OpenAL starts them in the same
  // mixing step.
  Status PlayTogether(const std::vector<ALuint>& sources) const {
    if (Status status = MakeCurrent(); !status) return status;
    alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
    return CheckAl("start the voices");
  }

  // AL calls act on the current context; several sessions can be alive at
  // once while a device is being replaced.
  Status MakeCurrent() const {
    if (alcGetCurrentContext() == context_) return Status::Ok();
    if (alcMakeContextCurrent(context_) != ALC_TRUE) {
      return Status::Error("the sound output cannot select its context: " + AlcErrorText(device_));
    }
    return Status::Ok();
  }

  bool DirectChannels() const { return directChannels_; }

 private:
  AlSession(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

  // OpenAL tells why a device was lost only through an event, which arrives
  // on a thread of its own; the reason is kept for Connection.
  void WatchForLoss() {
    ALenum disconnected = 0;
    if (alIsExtensionPresent("AL_SOFT_events") == AL_TRUE) {
      disconnected = kDisconnectedEvent;
    } else if (alIsExtensionPresent("AL_SOFTX_events") == AL_TRUE) {
      disconnected = kDisconnectedExperimentalEvent;
    } else {
      return;
    }
    auto* control = reinterpret_cast<EventControlFunction>(alGetProcAddress("alEventControlSOFT"));
    auto* callback =
        reinterpret_cast<EventCallbackFunction>(alGetProcAddress("alEventCallbackSOFT"));
    if (control == nullptr || callback == nullptr) return;
    callback(&AlSession::OnEvent, this);
    control(1, &disconnected, AL_TRUE);
    setEventCallback_ = callback;
  }

  static void AL_APIENTRY OnEvent(ALenum, ALuint, ALuint, ALsizei length, const ALchar* message,
                                  void* user) {
    auto* session = static_cast<AlSession*>(user);
    const std::lock_guard lock(session->lossMutex_);
    if (message != nullptr && length > 0) {
      session->lossReason_.assign(message, static_cast<std::size_t>(length));
    } else if (message != nullptr) {
      session->lossReason_ = message;
    }
  }

  ALCdevice* device_;
  ALCcontext* context_;
  bool directChannels_ = false;
  bool canTellConnection_ = false;
  EventCallbackFunction setEventCallback_ = nullptr;
  mutable std::mutex lossMutex_;
  std::string lossReason_;
};

class AlVoice final : public MemoryVoiceBuffer {
 public:
  explicit AlVoice(std::shared_ptr<AlSession> session) : session_(std::move(session)) {}
  AlVoice(const AlVoice&) = delete;
  AlVoice& operator=(const AlVoice&) = delete;

  ~AlVoice() override {
    if (!session_->MakeCurrent()) return;
    if (haveSource_) {
      alSourceStop(source_);
      alSourcei(source_, AL_BUFFER, 0);
      alDeleteSources(1, &source_);
    }
    if (haveBuffer_) alDeleteBuffers(1, &buffer_);
    alGetError();
  }

  Status Create() {
    if (Status status = Begin(); !status) return status;
    alGenSources(1, &source_);
    if (Status status = CheckAl("make a voice"); !status) return status;
    haveSource_ = true;
    alGenBuffers(1, &buffer_);
    if (Status status = CheckAl("make a voice buffer"); !status) return status;
    haveBuffer_ = true;
    if (session_->DirectChannels()) {
      // Each channel straight to its speaker, at full level, unpanned.
      alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
      if (Status status = CheckAl("route a voice to the speakers"); !status) return status;
    }
    return Status::Ok();
  }

  Status Play() override {
    if (Status status = Prepare(); !status) return status;
    alSourcePlay(source_);
    return CheckAl("start a voice");
  }

  // Everything of Play up to the start: the voice stopped, its samples
  // uploaded and attached.
  Status Prepare() {
    if (Status status = Begin(); !status) return status;
    alSourceStop(source_);
    if (Status status = CheckAl("stop a voice"); !status) return status;
    // A buffer attached to a source cannot be refilled.
    alSourcei(source_, AL_BUFFER, 0);
    if (Status status = CheckAl("detach a voice buffer"); !status) return status;
    // Mono sources are panned to the centre and come out quieter than the
    // WAV file; two equal channels sound at the file's level.
    const std::span<const std::int16_t> mono = Samples();
    stereo_.resize(mono.size() * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) {
      stereo_[2 * i] = mono[i];
      stereo_[2 * i + 1] = mono[i];
    }
    alBufferData(buffer_, AL_FORMAT_STEREO16, stereo_.data(),
                 static_cast<ALsizei>(stereo_.size() * sizeof(std::int16_t)), kMixRate);
    if (Status status = CheckAl("fill a voice buffer"); !status) return status;
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
    return CheckAl("attach a voice buffer");
  }

  Status Stop() override {
    if (Status status = Begin(); !status) return status;
    alSourceStop(source_);
    return CheckAl("stop a voice");
  }

  const AlSession* session() const { return session_.get(); }
  ALuint source() const { return source_; }

 private:
  // Every operation starts in the voice's own context with no error pending
  // from elsewhere.
  Status Begin() {
    if (Status status = session_->MakeCurrent(); !status) return status;
    alGetError();
    return Status::Ok();
  }

  std::shared_ptr<AlSession> session_;
  std::vector<std::int16_t> stereo_;  // the upload, kept to spare an allocation per Play
  ALuint source_ = 0;
  ALuint buffer_ = 0;
  bool haveSource_ = false;
  bool haveBuffer_ = false;
};

class AlDevice final : public AudioDevice {
 public:
  explicit AlDevice(std::shared_ptr<AlSession> session) : session_(std::move(session)) {}

  // OpenAL mixes for every program alike; there is nothing to tie to a window.
  Status SetCooperativeLevel() override { return Status::Ok(); }

  Status CreateSoundBuffer(const VoiceBufferDescription& description,
                           std::unique_ptr<VoiceBuffer>& buffer) override {
    if (Status status = CheckVoiceBufferDescription(description); !status) return status;
    auto voice = std::make_unique<AlVoice>(session_);
    if (Status status = voice->Create(); !status) return status;
    buffer = std::move(voice);
    return Status::Ok();
  }

  // Every buffer is uploaded first, then one call starts every source.
  // Voices left from a device this one replaced play in their own context,
  // one by one.
  Status StartTogether(std::span<VoiceBuffer* const> voices) override {
    std::vector<AlVoice*> ours;
    for (VoiceBuffer* voice : voices) {
      auto* alVoice = dynamic_cast<AlVoice*>(voice);
      if (alVoice == nullptr || alVoice->session() != session_.get()) {
        return AudioDevice::StartTogether(voices);
      }
      ours.push_back(alVoice);
    }
    std::vector<ALuint> sources;
    for (AlVoice* voice : ours) {
      if (Status status = voice->Prepare(); !status) return status;
      sources.push_back(voice->source());
    }
    if (sources.empty()) return Status::Ok();
    return session_->PlayTogether(sources);
  }

  Status Connection() const override { return session_->Connection(); }

 private:
  std::shared_ptr<AlSession> session_;
};

class AlOutput final : public AudioOutput {
 public:
  explicit AlOutput(std::string deviceName) : deviceName_(std::move(deviceName)) {}

  Status OpenDefaultDevice(std::unique_ptr<AudioDevice>& device) override {
    std::shared_ptr<AlSession> session;
    if (Status status = AlSession::Open(deviceName_, session); !status) return status;
    device = std::make_unique<AlDevice>(std::move(session));
    return Status::Ok();
  }

 private:
  std::string deviceName_;
};

// A list of names as OpenAL gives it: each ended by a null, the list by a
// second one.
std::vector<std::string> NameList(const ALCchar* list) {
  std::vector<std::string> names;
  for (const ALCchar* name = list; name != nullptr && *name != '\0';
       name += std::strlen(name) + 1) {
    if (std::string_view(name) != kNullDeviceName) names.emplace_back(name);
  }
  return names;
}

}  // namespace

std::unique_ptr<AudioOutput> MakeOpenAlOutput(std::string deviceName) {
  KeepLibrariesQuiet();
  return std::make_unique<AlOutput>(std::move(deviceName));
}

OpenAlOutputs ListOpenAlOutputs() {
  KeepLibrariesQuiet();
  // The full names where OpenAL has them: the plain list names only one
  // device per sound server.
  const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
  OpenAlOutputs outputs;
  outputs.names =
      NameList(alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER));
  const ALCchar* defaultName =
      alcGetString(nullptr, all ? ALC_DEFAULT_ALL_DEVICES_SPECIFIER : ALC_DEFAULT_DEVICE_SPECIFIER);
  if (defaultName != nullptr && std::string_view(defaultName) != kNullDeviceName) {
    outputs.defaultName = defaultName;
  }
  return outputs;
}

}  // namespace vorix
