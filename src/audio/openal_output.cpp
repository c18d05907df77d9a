#include "audio/openal_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <string>
#include <string_view>
#include <vector>

#include "audio/memory_voice_buffer.h"
#include "synth/sample_rate.h"

namespace vorix {
namespace {

constexpr ALCint kMixRate = SampleRate;
constexpr std::string_view kNullDeviceName = "No Output";

std::string AlcErrorText(ALCdevice* device) {
  const ALCenum error = alcGetError(device);
  const ALCchar* text = alcGetString(device, error);
  return text != nullptr ? text : "OpenAL error " + std::to_string(error);
}

// The result of the AL calls since the last check, worded after the step.
Status CheckAl(const char* step) {
  const ALenum error = alGetError();
  if (error == AL_NO_ERROR) return Status::Ok();
  const ALchar* text = alGetString(error);
  return Status::Error(std::string("the sound output cannot ") + step + ": " +
                       (text != nullptr ? text : "OpenAL error " + std::to_string(error)));
}

// One opened device with its context. Voices share it with their device, so
// a voice that outlives the device's replacement still plays and is deleted
// in its own context.
class AlSession {
 public:
  static Status Open(std::shared_ptr<AlSession>& session) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
      return Status::Error("cannot open the sound output: no output device could be opened (" +
                           AlcErrorText(nullptr) + ")");
    }
    // OpenAL Soft falls back on a backend that opens without any sound
    // reaching a speaker; that is no sound output.
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    if (name != nullptr && std::string_view(name) == kNullDeviceName) {
      alcCloseDevice(device);
      return Status::Error("cannot open the sound output: OpenAL found no output device");
    }
    // Without the limiter the voices add up as a plain sum that saturates,
    // rather than being turned down together when they are loud.
    const ALCint attributes[] = {ALC_FREQUENCY, kMixRate, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
      const std::string reason = AlcErrorText(device);
      alcCloseDevice(device);
      return Status::Error("cannot open the sound output: " + reason);
    }
    std::shared_ptr<AlSession> opened(new AlSession(device, context));
    if (Status status = opened->MakeCurrent(); !status) return status;
    opened->directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    alGetError();
    session = std::move(opened);
    return Status::Ok();
  }

  AlSession(const AlSession&) = delete;
  AlSession& operator=(const AlSession&) = delete;
  ~AlSession() {
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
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

  ALCdevice* device_;
  ALCcontext* context_;
  bool directChannels_ = false;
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
    if (Status status = CheckAl("attach a voice buffer"); !status) return status;
    alSourcePlay(source_);
    return CheckAl("start a voice");
  }

  Status Stop() override {
    if (Status status = Begin(); !status) return status;
    alSourceStop(source_);
    return CheckAl("stop a voice");
  }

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

 private:
  std::shared_ptr<AlSession> session_;
};

class AlOutput final : public AudioOutput {
 public:
  Status OpenDefaultDevice(std::unique_ptr<AudioDevice>& device) override {
    std::shared_ptr<AlSession> session;
    if (Status status = AlSession::Open(session); !status) return status;
    device = std::make_unique<AlDevice>(std::move(session));
    return Status::Ok();
  }
};

}  // namespace

std::unique_ptr<AudioOutput> MakeOpenAlOutput() {
  return std::make_unique<AlOutput>();
}

}  // namespace vorix
