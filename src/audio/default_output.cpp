/*
 * Puts together the output the program plays through and keeps it on the best one that opens.
 * ChooseOutput takes either the default chain or one named OpenAL output, each with the silent
 * output behind it. OpenDefaultDevice opens what can be had now; OpenBetterDevice, called later,
 * looks for something better than the device in use. For that both wrappers remember what they
 * opened last, and a RetryBackoff, where there is one, spaces the later attempts.
 */
#include "audio/default_output.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "audio/openal_output.h"
#include "audio/pipewire_output.h"
#include "audio/pulseaudio_output.h"
#include "audio/silent_output.h"
#include "audio/voice_buffer.h"

namespace vorix {
namespace {

// The fallback's device, saying why the preferred output could not be
// opened: what is played on it is not heard.
class StandInDevice final : public AudioDevice {
 public:
  StandInDevice(std::unique_ptr<AudioDevice> device, Status why)
      : device_(std::move(device)), why_(std::move(why)) {}

  Status SetCooperativeLevel() override { return device_->SetCooperativeLevel(); }
  Status CreateSoundBuffer(const VoiceBufferDescription& description,
                           std::unique_ptr<VoiceBuffer>& buffer) override {
    return device_->CreateSoundBuffer(description, buffer);
  }
  bool IsSilent() const override { return device_->IsSilent(); }
  Status StartTogether(std::span<VoiceBuffer* const> voices) override {
    return device_->StartTogether(voices);
  }
  // Gives the preferred output's failure and not the wrapped device's own state, so the caller can
  // tell why nothing is heard.
  Status Connection() const override { return why_; }
  bool StandsIn() const override { return true; }

 private:
  std::unique_ptr<AudioDevice> device_;
  Status why_;
};

// Opens the preferred output, or else the fallback wrapped in a StandInDevice. onFallback_ decides
// what a later search for a better device means: trying the preferred output again, or asking it
// for something better of its own.
class FallbackOutput final : public AudioOutput {
 public:
  FallbackOutput(std::unique_ptr<AudioOutput> preferred, std::unique_ptr<AudioOutput> fallback,
                 std::unique_ptr<RetryBackoff> backoff)
      : preferred_(std::move(preferred)),
        fallback_(std::move(fallback)),
        backoff_(std::move(backoff)) {}

  Status OpenDefaultDevice(std::unique_ptr<AudioDevice>& device) override {
    // A sound server may have come up since the last open.
    Status preferred = preferred_->OpenDefaultDevice(device);
    if (preferred) {
      Opened();
      return preferred;
    }
    // The fallback opens into a pointer of its own, since it still has to be wrapped. If it fails
    // too, the caller gets its status, not the preferred output's, and onFallback_ stays as it
    // was.
    std::unique_ptr<AudioDevice> fallback;
    if (Status status = fallback_->OpenDefaultDevice(fallback); !status) return status;
    device = std::make_unique<StandInDevice>(std::move(fallback), std::move(preferred));
    onFallback_ = true;
    if (backoff_) backoff_->Failed();
    return Status::Ok();
  }

  void OpenBetterDevice(std::unique_ptr<AudioDevice>& device) override {
    device.reset();
    // The preferred output is in use but may itself be a list playing on a later entry, so the
    // question is passed on to it.
    if (!onFallback_) {
      preferred_->OpenBetterDevice(device);
      return;
    }
    // Before the next attempt is due, device stays null, which tells the caller to keep what it
    // has.
    if (backoff_ && !backoff_->Due()) return;
    if (preferred_->OpenDefaultDevice(device)) {
      Opened();
    } else {
      device.reset();
      if (backoff_) backoff_->Failed();
    }
  }

 private:
  void Opened() {
    onFallback_ = false;
    if (backoff_) backoff_->Succeeded();
  }

  std::unique_ptr<AudioOutput> preferred_;
  std::unique_ptr<AudioOutput> fallback_;
  std::unique_ptr<RetryBackoff> backoff_;  // none: the preferred is tried at every chance
  bool onFallback_ = false;                // the last device opened is the fallback's
};

// Tries its outputs in order, best first, and uses the first that opens. openedOn_ holds that
// one's index and limits later searches to the entries before it.
class FirstOpeningOutput final : public AudioOutput {
 public:
  FirstOpeningOutput(std::vector<std::unique_ptr<AudioOutput>> outputs,
                     std::unique_ptr<RetryBackoff> backoff)
      : outputs_(std::move(outputs)), backoff_(std::move(backoff)) {}

  Status OpenDefaultDevice(std::unique_ptr<AudioDevice>& device) override {
    // Returned only for an empty list; otherwise each attempt overwrites it, so when all fail the
    // caller gets the last output's reason.
    Status status = OutputOpenFailure("there is none to open");
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
      status = outputs_[i]->OpenDefaultDevice(device);
      if (!status) continue;
      OpenedOn(i);
      return status;
    }
    // With nothing open there is nothing to improve on, so OpenBetterDevice does nothing until an
    // open succeeds.
    openedOn_.reset();
    return status;
  }

  // Only the outputs before the one in use are tried: the one in use plays,
  // and the later ones are worse.
  void OpenBetterDevice(std::unique_ptr<AudioDevice>& device) override {
    device.reset();
    if (!openedOn_ || *openedOn_ == 0) return;
    if (backoff_ && !backoff_->Due()) return;
    // With index 2 in use, 0 and then 1 are tried. If 1 opens, openedOn_ becomes 1 and later
    // searches try only 0.
    for (std::size_t i = 0; i < *openedOn_; ++i) {
      if (outputs_[i]->OpenDefaultDevice(device)) {
        OpenedOn(i);
        return;
      }
      // Clears whatever a failed attempt left, so that device is null unless a better one opened.
      device.reset();
    }
    if (backoff_) backoff_->Failed();
  }

 private:
  // Opening a later entry counts as a failure of the better ones: index 0 ends the backoff, while
  // index 1 or more makes the next search wait.
  void OpenedOn(std::size_t i) {
    openedOn_ = i;
    if (!backoff_) return;
    if (i == 0) {
      backoff_->Succeeded();
    } else {
      backoff_->Failed();
    }
  }

  std::vector<std::unique_ptr<AudioOutput>> outputs_;
  std::unique_ptr<RetryBackoff> backoff_;  // none: the better ones are tried at every chance
  std::optional<std::size_t> openedOn_;    // the output of the last device opened
};

std::string Quoted(const std::string& name) {
  return "\"" + name + "\"";
}

}  // namespace

std::unique_ptr<AudioOutput> MakeFallbackOutput(std::unique_ptr<AudioOutput> preferred,
                                                std::unique_ptr<AudioOutput> fallback,
                                                std::unique_ptr<RetryBackoff> backoff) {
  return std::make_unique<FallbackOutput>(std::move(preferred), std::move(fallback),
                                          std::move(backoff));
}

std::unique_ptr<AudioOutput> MakeFirstOpeningOutput(
    std::vector<std::unique_ptr<AudioOutput>> outputs, std::unique_ptr<RetryBackoff> backoff) {
  return std::make_unique<FirstOpeningOutput>(std::move(outputs), std::move(backoff));
}

// The order is the preference: PipeWire, PulseAudio, then OpenAL, which takes no latency. The two
// backoffs are separate: the inner one spaces the search for a better real output, the outer one
// the attempts to leave the silent output.
std::unique_ptr<AudioOutput> MakeDefaultOutput(const OutputLatency& latency) {
  std::vector<std::unique_ptr<AudioOutput>> outputs;
  outputs.push_back(MakePipeWireOutput(latency));
  outputs.push_back(MakePulseAudioOutput(latency));
  outputs.push_back(MakeOpenAlOutput());
  return MakeFallbackOutput(
      MakeFirstOpeningOutput(std::move(outputs), std::make_unique<RetryBackoff>()),
      MakeSilentOutput(), std::make_unique<RetryBackoff>());
}

std::string OutputListText(const OpenAlOutputs& outputs) {
  if (outputs.names.empty()) return "OpenAL sees no sound output.\n";
  std::string text;
  for (const std::string& name : outputs.names) {
    text += name + (name == outputs.defaultName ? "  (the system's default)" : "") + '\n';
  }
  return text;
}

std::string OutputListText() {
  return OutputListText(ListOpenAlOutputs());
}

// Names must match exactly. An unknown name leaves output untouched and returns an error listing
// the known ones; latency counts only for the default chain.
Status ChooseOutput(std::string_view name, const OpenAlOutputs& outputs,
                    std::unique_ptr<AudioOutput>& output, const OutputLatency& latency) {
  if (name.empty()) {
    output = MakeDefaultOutput(latency);
    return Status::Ok();
  }
  for (const std::string& known : outputs.names) {
    if (known != name) continue;
    output = MakeFallbackOutput(MakeOpenAlOutput(known), MakeSilentOutput(),
                                std::make_unique<RetryBackoff>());
    return Status::Ok();
  }
  std::string message = "there is no sound output named " + Quoted(std::string(name));
  if (outputs.names.empty()) return Status::Error(message + "; OpenAL sees no sound output");
  message += "; the sound outputs are ";
  for (std::size_t i = 0; i < outputs.names.size(); ++i) {
    // Three names read "A", "B" and "C": nothing before the first, a comma before the second, "
    // and " before the last. With two, the second is the last and gets " and ".
    message += (i == 0                          ? ""
                : i + 1 == outputs.names.size() ? " and "
                                                : ", ") +
               Quoted(outputs.names[i]);
  }
  return Status::Error(message + " (vorix --list-outputs lists them)");
}

Status ChooseOutput(std::string_view name, std::unique_ptr<AudioOutput>& output,
                    const OutputLatency& latency) {
  // An empty name needs no list, so OpenAL is not asked for one; the overload called returns
  // before reading the empty one.
  return ChooseOutput(name, name.empty() ? OpenAlOutputs{} : ListOpenAlOutputs(), output, latency);
}

}  // namespace vorix
