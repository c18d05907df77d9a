#include "midi/rtmidi_system.h"

#include <RtMidi.h>
#include <jack/jack.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace vorix {
namespace {

constexpr const char* kSequencerDevice = "/dev/snd/seq";

// RtMidi reports some failures by exception and others, once an error
// callback is set, through the callback; both end up here.
class ErrorLog {
 public:
  static void Callback(RtMidiError::Type, const std::string& text, void* log) {
    static_cast<ErrorLog*>(log)->Add(text);
  }

  void Add(const std::string& text) {
    const std::lock_guard lock(mutex_);
    if (first_.empty()) first_ = text;
  }
  // The first error since the last look, or Ok.
  Status Take() {
    const std::lock_guard lock(mutex_);
    Status status = first_.empty() ? Status::Ok() : Status::Error(first_);
    first_.clear();
    return status;
  }

 private:
  std::mutex mutex_;
  std::string first_;
};

RtMidi::Api RtMidiApiOf(MidiApi api) {
  return api == MidiApi::Alsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

// One RtMidi input: one port of the program's, with its receiver and its
// errors. The input is declared last, so that it goes first and its thread
// has ended before the receiver goes.
class Port {
 public:
  // Throws RtMidiError when the API cannot be opened. Each input is a client
  // of the MIDI system of its own, named kMidiPortName; JACK numbers the
  // names of the second and later ones ("Vorix-01").
  explicit Port(MidiApi api) : input_(RtMidiApiOf(api), kMidiPortName) {
    input_.setErrorCallback(&ErrorLog::Callback, &errors_);
  }

  MidiInputs Inputs() {
    MidiInputs inputs;
    try {
      const unsigned int count = input_.getPortCount();
      for (unsigned int number = 0; number < count; ++number) {
        std::string name = input_.getPortName(number);
        if (!name.empty()) inputs.names.push_back(std::move(name));
      }
    } catch (const RtMidiError& error) {
      errors_.Add(error.getMessage());
    }
    inputs.status = errors_.Take();
    return inputs;
  }

  // Receives from now on through the port that `open` opens.
  Status Open(const MidiReceiver& receiver, const std::function<Status(RtMidiIn&)>& open) {
    receiver_ = receiver;
    Status opened = Status::Ok();
    try {
      input_.setCallback(&Port::Received, this);
      opened = open(input_);
    } catch (const RtMidiError& error) {
      errors_.Add(error.getMessage());
    }
    if (Status reported = errors_.Take(); !reported) return reported;
    return opened;
  }

 private:
  static void Received(double, std::vector<unsigned char>* message, void* port) {
    if (message != nullptr) static_cast<Port*>(port)->receiver_(*message);
  }

  MidiReceiver receiver_;
  ErrorLog errors_;
  RtMidiIn input_;
};

class RtMidiSystem final : public MidiSystem {
 public:
  // Throws RtMidiError when the API cannot be opened. The port that others
  // connect to is made first, so that it has the plain name.
  explicit RtMidiSystem(MidiApi api) : api_(api), own_(std::make_unique<Port>(api)) {}
  RtMidiSystem(const RtMidiSystem&) = delete;
  RtMidiSystem& operator=(const RtMidiSystem&) = delete;
  ~RtMidiSystem() override = default;

  std::string Name() const override { return api_ == MidiApi::Alsa ? "ALSA" : "JACK"; }

  MidiInputs Inputs() override { return own_->Inputs(); }

  Status OpenPort(const MidiReceiver& receiver) override {
    return own_->Open(receiver, [](RtMidiIn& input) {
      input.openVirtualPort(kMidiPortName);
      return Status::Ok();
    });
  }

  Status Connect(const std::string& inputName, const MidiReceiver& receiver) override {
    std::unique_ptr<Port> port;
    try {
      port = std::make_unique<Port>(api_);
    } catch (const RtMidiError& error) {
      return Status::Error(error.getMessage());
    }
    // Port numbers change as ports come and go, so the number is looked up
    // just before it is used.
    Status opened = port->Open(receiver, [&inputName](RtMidiIn& input) {
      const unsigned int count = input.getPortCount();
      for (unsigned int number = 0; number < count; ++number) {
        if (input.getPortName(number) == inputName) {
          input.openPort(number, kMidiPortName);
          return Status::Ok();
        }
      }
      return Status::Error("it is gone");
    });
    if (!opened) return opened;
    connections_.push_back(std::move(port));
    return Status::Ok();
  }

 private:
  MidiApi api_;
  std::unique_ptr<Port> own_;
  std::vector<std::unique_ptr<Port>> connections_;
};

void Quiet(const char*) {}

void ToErrorStream(const char* message) {
  std::fprintf(stderr, "%s\n", message);
}

// RtMidi would tell of a missing server on the error stream itself, and so
// would libjack; the program says it once, in its own words.
bool JackServerRunning() {
  jack_set_error_function(&Quiet);
  jack_set_info_function(&Quiet);
  jack_status_t status{};
  jack_client_t* client = jack_client_open(kMidiPortName, JackNoStartServer, &status);
  // From here on libjack's errors are worth seeing; its information is not.
  jack_set_error_function(&ToErrorStream);
  if (client == nullptr) return false;
  jack_client_close(client);
  return true;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " and ") + part;
  return text;
}

}  // namespace

Status ParseMidiApiChoice(const char* value, std::optional<MidiApi>& api) {
  const std::string_view text = value == nullptr ? "" : value;
  if (text.empty()) {
    api.reset();
  } else if (text == "alsa") {
    api = MidiApi::Alsa;
  } else if (text == "jack") {
    api = MidiApi::Jack;
  } else {
    return Status::Error("VORIX_MIDI_API is \"" + std::string(text) + "\"; it takes alsa or jack");
  }
  return Status::Ok();
}

bool AlsaSequencerPresent() {
  std::error_code error;
  return std::filesystem::exists(kSequencerDevice, error);
}

OpenedMidi OpenMidiSystem(std::optional<MidiApi> asked) {
  const bool sequencer = AlsaSequencerPresent();
  std::vector<std::string> reasons;
  const std::vector<MidiApi> apis =
      asked ? std::vector{*asked} : std::vector{MidiApi::Alsa, MidiApi::Jack};
  for (MidiApi api : apis) {
    if (api == MidiApi::Alsa && !sequencer) {
      reasons.push_back("no ALSA sequencer (" + std::string(kSequencerDevice) + ")");
      continue;
    }
    if (api == MidiApi::Jack && !JackServerRunning()) {
      reasons.emplace_back("no JACK server running");
      continue;
    }
    try {
      return {std::make_unique<RtMidiSystem>(api), Status::Ok()};
    } catch (const RtMidiError& error) {
      reasons.push_back((api == MidiApi::Alsa ? "ALSA: " : "JACK: ") + error.getMessage());
    }
  }
  return {nullptr, Status::Error(Joined(reasons))};
}

}  // namespace vorix
