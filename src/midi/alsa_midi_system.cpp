#include "midi/alsa_midi_system.h"

#include <RtMidi.h>
#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "midi/midi_message.h"

namespace vorix {
namespace {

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

// One RtMidi input: one port of the program's, with its receiver, its parser
// and its errors. The input is declared last, so that it goes first and its
// thread has ended before the receiver goes.
class Port {
 public:
  // Throws RtMidiError when the sequencer cannot be opened. Each input is a
  // client of the sequencer of its own, named kMidiPortName.
  Port() : input_(RtMidi::LINUX_ALSA, kMidiPortName) {
    input_.setErrorCallback(&ErrorLog::Callback, &errors_);
    // SysEx is taken in rather than ignored: RtMidi joins the event after a
    // SysEx that lost its F7 to it, and the parser finds the message there.
    input_.ignoreTypes(false, true, true);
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
  static void Received(double, std::vector<unsigned char>* bytes, void* arg) {
    if (bytes == nullptr) return;
    auto& port = *static_cast<Port*>(arg);
    port.parser_.Feed(*bytes,
                      [&port](std::span<const unsigned char> message) { port.receiver_(message); });
  }

  MidiReceiver receiver_;
  MidiParser parser_;  // RtMidi's thread's alone
  ErrorLog errors_;
  RtMidiIn input_;
};

// The sequencer's announcements of ports that start, end or change, read on
// a thread of its own through a client that only listens.
class AnnounceWatch {
 public:
  AnnounceWatch() = default;
  AnnounceWatch(const AnnounceWatch&) = delete;
  AnnounceWatch& operator=(const AnnounceWatch&) = delete;
  ~AnnounceWatch() {
    if (thread_.joinable()) {
      const char stop = 0;
      if (::write(stop_[1], &stop, 1) != 1) {
        // The pipe cannot be full or closed here; the thread ends below in any case.
      }
      thread_.join();
    }
    for (const int end : stop_) {
      if (end >= 0) ::close(end);
    }
    if (sequencer_ != nullptr) snd_seq_close(sequencer_);
  }

  // `changed` is called with the address ("client:port") of each port that
  // ended, or an empty one for every other change.
  Status Start(std::function<void(const std::string& ended)> changed) {
    changed_ = std::move(changed);
    if (snd_seq_open(&sequencer_, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
      sequencer_ = nullptr;
      return Status::Error("the ALSA sequencer cannot be opened to hear of new inputs");
    }
    snd_seq_set_client_name(sequencer_, kMidiPortName);
    const int port = snd_seq_create_simple_port(sequencer_, "announcements",
                                                SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0 ||
        snd_seq_connect_from(sequencer_, port, SND_SEQ_CLIENT_SYSTEM,
                             SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0 ||
        ::pipe(stop_.data()) != 0) {
      return Status::Error("the ALSA sequencer's announcements cannot be heard");
    }
    thread_ = std::thread([this] { Run(); });
    return Status::Ok();
  }

 private:
  void Run() {
    const int count = snd_seq_poll_descriptors_count(sequencer_, POLLIN);
    std::vector<pollfd> polled(static_cast<std::size_t>(std::max(count, 0)) + 1);
    snd_seq_poll_descriptors(sequencer_, polled.data() + 1, static_cast<unsigned int>(count),
                             POLLIN);
    polled[0] = {stop_[0], POLLIN, 0};
    while (::poll(polled.data(), polled.size(), -1) >= 0 && (polled[0].revents & POLLIN) == 0) {
      snd_seq_event_t* event = nullptr;
      while (snd_seq_event_input(sequencer_, &event) >= 0 && event != nullptr) {
        switch (event->type) {
          case SND_SEQ_EVENT_PORT_EXIT:
            changed_(std::to_string(event->data.addr.client) + ":" +
                     std::to_string(event->data.addr.port));
            break;
          case SND_SEQ_EVENT_PORT_START:
          case SND_SEQ_EVENT_PORT_CHANGE:
          case SND_SEQ_EVENT_CLIENT_CHANGE:
            changed_("");
            break;
          default:
            break;
        }
      }
    }
  }

  snd_seq_t* sequencer_ = nullptr;
  std::array<int, 2> stop_ = {-1, -1};
  std::function<void(const std::string&)> changed_;
  std::thread thread_;
};

class AlsaMidiSystem final : public MidiSystem {
 public:
  // Throws RtMidiError when the sequencer cannot be opened. The port that
  // others connect to is made first, so that it has the plain name.
  AlsaMidiSystem() : own_(std::make_unique<Port>()) {}
  AlsaMidiSystem(const AlsaMidiSystem&) = delete;
  AlsaMidiSystem& operator=(const AlsaMidiSystem&) = delete;
  // The watch goes first, so that nothing is announced to a system half gone.
  ~AlsaMidiSystem() override { watch_.reset(); }

  std::string Name() const override { return "ALSA"; }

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
      port = std::make_unique<Port>();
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
    connections_.emplace_back(inputName, std::move(port));
    return Status::Ok();
  }

  // An input that ended took its connection with it: its port is closed
  // here, so that the input is connected again when it comes back, under
  // the same name or another.
  std::vector<std::string> ConnectedInputs(const std::vector<std::string>& listed) override {
    std::set<std::string> ended;
    {
      const std::lock_guard lock(endedMutex_);
      ended.swap(ended_);
    }
    std::erase_if(connections_, [&](const auto& connection) {
      const std::string& name = connection.first;
      const bool gone = std::find(listed.begin(), listed.end(), name) == listed.end();
      // RtMidi ends each name with the port's address.
      const std::string address = name.substr(name.rfind(' ') + 1);
      return gone || ended.contains(address);
    });
    std::vector<std::string> names;
    for (const auto& connection : connections_) names.push_back(connection.first);
    return names;
  }

  Status Announce(MidiAnnouncements announcements) override {
    announcements_ = std::move(announcements);
    watch_ = std::make_unique<AnnounceWatch>();
    Status started = watch_->Start([this](const std::string& ended) {
      if (!ended.empty()) {
        const std::lock_guard lock(endedMutex_);
        ended_.insert(ended);
      }
      if (announcements_.inputsChanged) announcements_.inputsChanged();
    });
    // Without announcements the inputs there are at start are all there is.
    if (!started) watch_.reset();
    return started;
  }

  // The sequencer is the kernel's; it does not go away while the program runs.
  Status Reopen() override { return Status::Ok(); }

 private:
  std::unique_ptr<Port> own_;
  std::vector<std::pair<std::string, std::unique_ptr<Port>>> connections_;
  MidiAnnouncements announcements_;
  std::mutex endedMutex_;
  std::set<std::string> ended_;  // addresses of ports that ended since the last look
  std::unique_ptr<AnnounceWatch> watch_;
};

}  // namespace

std::unique_ptr<MidiSystem> OpenAlsaMidi(Status& status) {
  try {
    auto system = std::make_unique<AlsaMidiSystem>();
    status = Status::Ok();
    return system;
  } catch (const RtMidiError& error) {
    status = Status::Error("ALSA: " + error.getMessage());
    return nullptr;
  }
}

}  // namespace vorix
