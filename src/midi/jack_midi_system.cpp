#include "midi/jack_midi_system.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "midi/midi_message.h"

namespace vorix {
namespace {

void Quiet(const char*) {}

// Port names as libjack lists them, in a list it allocated.
std::vector<std::string> TakeNames(const char** names) {
  std::vector<std::string> taken;
  if (names == nullptr) return taken;
  for (const char** name = names; *name != nullptr; ++name) taken.emplace_back(*name);
  jack_free(static_cast<void*>(names));
  return taken;
}

class JackMidiSystem final : public MidiSystem {
 public:
  JackMidiSystem() = default;
  JackMidiSystem(const JackMidiSystem&) = delete;
  JackMidiSystem& operator=(const JackMidiSystem&) = delete;
  ~JackMidiSystem() override { Close(); }

  // A client of the server that JACK_DEFAULT_SERVER names, or the default.
  Status Open() {
    // libjack speaks on the error stream in lines of its own: several when
    // no server runs, the common case, and more when a server goes away,
    // as it is looked for again. Every failure that matters comes back from
    // its calls and is said once, in the program's words.
    jack_set_error_function(&Quiet);
    jack_set_info_function(&Quiet);
    jack_status_t status{};
    client_ = jack_client_open(kMidiPortName, JackNoStartServer, &status);
    if (client_ == nullptr) return Status::Error("no JACK server running");
    parser_ = MidiParser{};
    {
      // Port numbers are the server's; a new one hands them out anew.
      const std::lock_guard lock(goneMutex_);
      gone_.clear();
    }
    jack_set_process_callback(client_, &JackMidiSystem::Process, this);
    jack_set_port_registration_callback(client_, &JackMidiSystem::PortRegistered, this);
    jack_set_port_rename_callback(client_, &JackMidiSystem::PortRenamed, this);
    jack_on_info_shutdown(client_, &JackMidiSystem::ShutDown, this);
    if (jack_activate(client_) != 0) {
      Close();
      return Status::Error("the JACK server did not take the client \"" +
                           std::string(kMidiPortName) + "\"");
    }
    return Status::Ok();
  }

  std::string Name() const override { return "JACK"; }

  MidiInputs Inputs() override {
    if (client_ == nullptr) return {{}, Gone()};
    std::vector<std::string> names =
        TakeNames(jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput));
    // A client that closes with its ports open is taken out of the graph
    // and its ports told as gone while they are still listed, until the
    // server has released them; a connection to one is refused.
    std::vector<jack_port_t*> going;
    {
      const std::lock_guard lock(goneMutex_);
      for (const jack_port_id_t id : gone_) going.push_back(jack_port_by_id(client_, id));
    }
    std::erase_if(names, [&](const std::string& name) {
      jack_port_t* port = jack_port_by_name(client_, name.c_str());
      return std::find(going.begin(), going.end(), port) != going.end();
    });
    return {std::move(names), Status::Ok()};
  }

  Status OpenPort(const MidiReceiver& receiver) override {
    // Once the port is there, JACK's process thread reads the receiver.
    if (port_.load() != nullptr) return Status::Ok();
    receiver_ = receiver;
    return RegisterPort();
  }

  Status Connect(const std::string& input, const MidiReceiver& receiver) override {
    if (port_.load() == nullptr) {
      // The one port serves every input; without it there is nothing to
      // connect to.
      receiver_ = receiver;
      if (Status registered = RegisterPort(); !registered) return registered;
    }
    const int result = jack_connect(client_, input.c_str(), jack_port_name(port_.load()));
    if (result == 0 || result == EEXIST) return Status::Ok();
    return Status::Error("JACK did not connect it (error " + std::to_string(result) + ")");
  }

  // JACK keeps the connections itself and drops those of ports that go.
  std::vector<std::string> ConnectedInputs(const std::vector<std::string>& /*listed*/) override {
    jack_port_t* port = port_.load();
    if (client_ == nullptr || port == nullptr) return {};
    return TakeNames(jack_port_get_all_connections(client_, port));
  }

  Status Announce(MidiAnnouncements announcements) override {
    const std::lock_guard lock(announcementsMutex_);
    announcements_ = std::move(announcements);
    return Status::Ok();
  }

  Status Reopen() override {
    const bool hadPort = static_cast<bool>(receiver_);
    Close();
    if (Status opened = Open(); !opened) return opened;
    return hadPort ? RegisterPort() : Status::Ok();
  }

 private:
  static Status Gone() { return Status::Error("the JACK server is gone"); }

  Status RegisterPort() {
    if (client_ == nullptr) return Gone();
    if (port_.load() != nullptr) return Status::Ok();
    jack_port_t* port =
        jack_port_register(client_, kMidiPortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (port == nullptr) return Status::Error("JACK refused the port");
    // The receiver is in place before the process thread can see the port.
    port_.store(port);
    return Status::Ok();
  }

  // Closing the client ends its threads; none of its callbacks runs after.
  void Close() {
    if (client_ != nullptr) jack_client_close(client_);
    client_ = nullptr;
    port_.store(nullptr);
  }

  // JACK's process thread: real time, so nothing here allocates or waits.
  static int Process(jack_nframes_t frames, void* arg) {
    auto& self = *static_cast<JackMidiSystem*>(arg);
    jack_port_t* port = self.port_.load();
    if (port == nullptr) return 0;
    void* buffer = jack_port_get_buffer(port, frames);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    for (std::uint32_t index = 0; index < count; ++index) {
      jack_midi_event_t event{};
      if (jack_midi_event_get(&event, buffer, index) != 0) continue;
      self.parser_.Feed(
          std::span<const unsigned char>(event.buffer, event.size),
          [&self](std::span<const unsigned char> message) { self.receiver_(message); });
    }
    return 0;
  }

  // JACK's notification thread, which must not call the server. The
  // numbers of ports that are gone are kept until a port of that number
  // comes again, as the server hands them out again.
  static void PortRegistered(jack_port_id_t id, int registered, void* arg) {
    auto& self = *static_cast<JackMidiSystem*>(arg);
    {
      const std::lock_guard lock(self.goneMutex_);
      std::erase(self.gone_, id);
      if (registered == 0) self.gone_.push_back(id);
    }
    self.InputsChanged();
  }
  static void PortRenamed(jack_port_id_t, const char*, const char*, void* arg) {
    static_cast<JackMidiSystem*>(arg)->InputsChanged();
  }
  // libjack's thread that found the server gone; the client is of no use
  // from here on, and the one who is told closes it.
  static void ShutDown(jack_status_t, const char* reason, void* arg) {
    auto& self = *static_cast<JackMidiSystem*>(arg);
    const std::lock_guard lock(self.announcementsMutex_);
    if (self.announcements_.lost) {
      self.announcements_.lost(reason != nullptr && *reason != '\0' ? reason
                                                                    : "the JACK server ended");
    }
  }
  void InputsChanged() {
    const std::lock_guard lock(announcementsMutex_);
    if (announcements_.inputsChanged) announcements_.inputsChanged();
  }

  jack_client_t* client_ = nullptr;
  // Read on the process thread; set once the receiver is in place.
  std::atomic<jack_port_t*> port_{nullptr};
  MidiReceiver receiver_;
  // The process thread's alone while the client runs.
  MidiParser parser_;
  // Set while JACK's threads may already announce; those threads are not
  // real-time ones.
  std::mutex announcementsMutex_;
  MidiAnnouncements announcements_;
  // The ports told as gone, from JACK's notification thread.
  std::mutex goneMutex_;
  std::vector<jack_port_id_t> gone_;
};

}  // namespace

std::unique_ptr<MidiSystem> OpenJackMidi(Status& status) {
  auto system = std::make_unique<JackMidiSystem>();
  status = system->Open();
  if (!status) return nullptr;
  return system;
}

}  // namespace vorix
