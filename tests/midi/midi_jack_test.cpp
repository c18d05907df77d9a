// The MIDI input over a real JACK server of the test's own (the dummy
// backend, no sound card): the program's port, the inputs it lists and
// connects as they come and go, the bytes that reach it from other JACK
// clients, which play the MIDI keyboards, and a server that dies and comes
// back. Everything waits for the state it needs; the limits only bound a
// hang.

#include <RtMidi.h>
#include <jack/jack.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "keeper_log.h"
#include "midi/midi_keeper.h"
#include "midi/midi_systems.h"
#include "private_jack_server.h"
#include "temp_folder.h"

namespace vorix {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Message = std::vector<unsigned char>;

constexpr auto kHangLimit = 20s;

Message NoteOn(int note, int velocity = 100) {
  return {0x90, static_cast<unsigned char>(note), static_cast<unsigned char>(velocity)};
}

// Keeps what the program's port receives, from whichever JACK thread.
class Inbox {
 public:
  MidiReceiver Receiver() {
    return [this](std::span<const unsigned char> message) {
      const std::lock_guard lock(mutex_);
      messages_.emplace_back(message.begin(), message.end());
      arrived_.notify_all();
    };
  }
  // Waits until a message is in that equals `last`, then gives every
  // message from `from` on.
  std::vector<Message> WaitFor(const Message& last, std::size_t from = 0) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, kHangLimit, [&] {
      return std::find(messages_.begin() + static_cast<std::ptrdiff_t>(from), messages_.end(),
                       last) != messages_.end();
    });
    return {messages_.begin() + static_cast<std::ptrdiff_t>(from), messages_.end()};
  }
  std::size_t Count() {
    const std::lock_guard lock(mutex_);
    return messages_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Message> messages_;
};

// A keyboard: a JACK client of its own with one MIDI output port.
struct Keyboard {
  explicit Keyboard(const std::string& client, const std::string& port = "keys")
      : midi(RtMidi::UNIX_JACK, client), name(client + ":" + port) {
    midi.openVirtualPort(port);
  }
  void Send(const std::vector<Message>& messages) {
    for (const Message& message : messages) midi.sendMessage(&message);
  }
  RtMidiOut midi;
  std::string name;
};

// A keyboard as most JACK programs and a killed one leave: its client closed
// with its ports still open, which the server takes out of the graph and
// tells as gone before it releases them.
class OpenPortsKeyboard {
 public:
  OpenPortsKeyboard(const std::string& client, const std::vector<std::string>& ports)
      : client_(jack_client_open(client.c_str(), JackNoStartServer, nullptr)) {
    if (client_ == nullptr) return;
    for (const std::string& port : ports) {
      jack_port_t* registered =
          jack_port_register(client_, port.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
      if (registered != nullptr) {
        ports_.push_back(registered);
        names_.emplace_back(client).append(":").append(port);
      }
    }
    if (names_.size() == ports.size() && jack_activate(client_) == 0) active_ = true;
  }
  OpenPortsKeyboard(const OpenPortsKeyboard&) = delete;
  OpenPortsKeyboard& operator=(const OpenPortsKeyboard&) = delete;
  ~OpenPortsKeyboard() {
    if (client_ != nullptr) jack_client_close(client_);
  }
  bool active() const { return active_; }
  // Out of the graph and back, as a program that stops its engine for a
  // while; its ports stay listed meanwhile.
  bool Deactivate() { return jack_deactivate(client_) == 0; }
  bool Activate() { return jack_activate(client_) == 0; }
  // Its first port under another name, as programs that name their ports
  // after the device do once they know it.
  bool RenameFirst(const std::string& port) {
    return jack_port_rename(client_, ports_.front(), port.c_str()) == 0;
  }
  const std::vector<std::string>& names() const { return names_; }

 private:
  jack_client_t* client_;
  std::vector<jack_port_t*> ports_;
  std::vector<std::string> names_;
  bool active_ = false;
};

class MidiJackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = PrivateJackServer::MissingProgram()) GTEST_SKIP() << *missing;
    const SoundServerStart up = server.Start();
    if (!up) GTEST_SKIP() << "no JACK server can run here: " << up.reason;
  }

  void TearDown() override {
    keeper.reset();
    server.Stop();
    if (HasFailure()) std::cerr << ReadLog(server.serverLog());
  }

  static std::string ReadLog(const std::filesystem::path& log) {
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // jack_lsp's listing of every port with its connections.
  std::string PortsAndConnections() {
    const std::filesystem::path out = folder.path() / "lsp.out";
    // A child's log is appended to; each listing is read alone.
    std::error_code ignored;
    std::filesystem::remove(out, ignored);
    ChildProcess lsp({"jack_lsp", "-c"}, out);
    EXPECT_EQ(lsp.WaitForExit(5s), 0);
    return ReadLog(out);
  }
  // Looks again until the listing holds the text.
  bool WaitForPorts(const std::string& text) {
    const auto limit = std::chrono::steady_clock::now() + kHangLimit;
    while (PortsAndConnections().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > limit) return false;
    }
    return true;
  }
  // Looks again until the listing no longer holds the text.
  bool WaitForPortsWithout(const std::string& text) {
    const auto limit = std::chrono::steady_clock::now() + kHangLimit;
    while (PortsAndConnections().find(text) != std::string::npos) {
      if (std::chrono::steady_clock::now() > limit) return false;
    }
    return true;
  }
  static std::string ConnectedToVorix(const std::string& input) {
    return input + "\n   Vorix:Vorix\n";
  }

  // Opens JACK MIDI as the program does and keeps it connected.
  void StartKeeping(std::optional<std::string> only = std::nullopt) {
    OpenedMidi opened = OpenMidiSystem(MidiApi::Jack);
    ASSERT_NE(opened.system, nullptr) << opened.status.message();
    keeper = std::make_unique<MidiKeeper>(std::move(opened.system), std::move(only),
                                          inbox.Receiver(), log.Hooks());
    started = keeper->Start();
  }

  TempFolder folder;
  PrivateJackServer server{folder.path()};
  Inbox inbox;
  KeeperLog log;
  MidiConnections started;
  std::unique_ptr<MidiKeeper> keeper;
};

TEST_F(MidiJackTest, KeyboardsPresentAreConnectedAndOthersCanConnectToThePort) {
  Keyboard keyboard("vorix-test-keyboard");
  OpenedMidi opened = OpenMidiSystem(MidiApi::Jack);
  ASSERT_NE(opened.system, nullptr) << opened.status.message();
  EXPECT_EQ(opened.system->Name(), "JACK");
  const MidiInputs inputs = opened.system->Inputs();
  EXPECT_TRUE(inputs.status) << inputs.status.message();
  EXPECT_THAT(inputs.names, ElementsAre("vorix-test-keyboard:keys"));
  opened.system.reset();

  ASSERT_NO_FATAL_FAILURE(StartKeeping());
  EXPECT_THAT(started.problems, IsEmpty());
  EXPECT_THAT(started.connected, ElementsAre("vorix-test-keyboard:keys"));
  // One port, with the plain name, for keyboards and for others alike.
  EXPECT_THAT(PortsAndConnections(), HasSubstr(ConnectedToVorix(keyboard.name)));
  keyboard.Send({NoteOn(60)});
  EXPECT_THAT(inbox.WaitFor(NoteOn(60)), ElementsAre(NoteOn(60)));

  // Another program connects its output to the port named Vorix.
  RtMidiOut player(RtMidi::UNIX_JACK, "vorix-test-player");
  std::optional<unsigned int> vorixPort;
  for (unsigned int number = 0; number < player.getPortCount(); ++number) {
    if (player.getPortName(number) == "Vorix:Vorix") vorixPort = number;
  }
  ASSERT_TRUE(vorixPort) << PortsAndConnections();
  player.openPort(*vorixPort, "out");
  const Message controller = {0xB0, 7, 90};
  const Message otherNote = NoteOn(72, 1);
  player.sendMessage(&controller);
  player.sendMessage(&otherNote);
  // Every channel message arrives; what to make of it is decided further on.
  EXPECT_THAT(inbox.WaitFor(otherNote), ElementsAre(NoteOn(60), controller, otherNote));
}

// Each sequence is sent, then a note of its own, which must arrive, after
// the channel messages the sequence holds, whatever came before it.
TEST_F(MidiJackTest, NoSequenceOfBytesKeepsTheNextNoteFromArriving) {
  Keyboard keyboard("vorix-test-keyboard");
  ASSERT_NO_FATAL_FAILURE(StartKeeping());

  std::mt19937 random(17);  // NOLINT(cert-msc51-cpp): the same garbage every run
  std::vector<Message> garbage;
  for (int event = 0; event < 30; ++event) {
    Message bytes(100);
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
    garbage.push_back(bytes);
  }
  std::vector<Message> flood;
  for (int event = 0; event < 8; ++event) {
    Message sysex(1000, 0x55);
    sysex[0] = 0xF0;
    flood.push_back(sysex);
  }
  const struct {
    const char* what;
    std::vector<Message> sent;
    // The messages before the note; nothing to check for random garbage.
    std::optional<std::vector<Message>> before;
  } cases[] = {
      // First, while no running status holds.
      {"data bytes without a status, and a message cut short",
       {{1, 2, 3}, {0x90, 58}},
       std::vector<Message>{}},
      {"a SysEx whose F7 is lost, then notes and a late F7",
       {NoteOn(0x3C), {0xF0, 1, 2}, NoteOn(0x3E), NoteOn(0x40), {0xF7}},
       std::vector<Message>{NoteOn(0x3C), NoteOn(0x3E), NoteOn(0x40)}},
      {"a whole SysEx", {{0xF0, 0x7E, 0x7F, 6, 1, 0xF7}}, std::vector<Message>{}},
      {"a flood of SysEx that never ends", flood, std::vector<Message>{}},
      {"running status",
       {{0x90, 50, 100, 52, 100}, {54, 0}},
       std::vector<Message>{NoteOn(50), NoteOn(52), NoteOn(54, 0)}},
      {"velocity 0", {NoteOn(55, 0)}, std::vector<Message>{NoteOn(55, 0)}},
      {"clock and sensing inside a message",
       {{0x90, 0xF8, 57, 0xFE, 100}},
       std::vector<Message>{NoteOn(57)}},
      {"three thousand random bytes", garbage, std::nullopt},
  };
  int note = 90;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t from = inbox.Count();
    const Message heard = NoteOn(++note);
    keyboard.Send(c.sent);
    keyboard.Send({heard});
    std::vector<Message> arrived = inbox.WaitFor(heard, from);
    ASSERT_FALSE(arrived.empty());
    EXPECT_EQ(arrived.back(), heard);
    if (c.before) {
      arrived.pop_back();
      EXPECT_EQ(arrived, *c.before);
    }
  }
}

TEST_F(MidiJackTest, AKeyboardThatComesLaterOrLeavesAndComesBackIsConnected) {
  ASSERT_NO_FATAL_FAILURE(StartKeeping());
  auto late = std::make_unique<Keyboard>("vorix-test-late");
  ASSERT_TRUE(WaitForPorts(ConnectedToVorix(late->name))) << PortsAndConnections();
  late->Send({NoteOn(61)});
  inbox.WaitFor(NoteOn(61));

  late.reset();
  ASSERT_TRUE(WaitForPortsWithout("vorix-test-late")) << PortsAndConnections();
  late = std::make_unique<Keyboard>("vorix-test-late");
  ASSERT_TRUE(WaitForPorts(ConnectedToVorix(late->name))) << PortsAndConnections();
  late->Send({NoteOn(62)});
  EXPECT_THAT(inbox.WaitFor(NoteOn(62)), ElementsAre(NoteOn(61), NoteOn(62)));
  EXPECT_THAT(log.lines(), IsEmpty());
}

// However a keyboard leaves, it is not told as one that could not be
// connected: while its client closes, its ports are still listed, and a
// connection to them is refused. Each return is connected only once the
// keeper has been through the departure before it, so the log is complete
// when the last return is connected.
TEST_F(MidiJackTest, AKeyboardThatLeavesIsNeitherConnectedNorToldAsAFailure) {
  ASSERT_NO_FATAL_FAILURE(StartKeeping());
  const std::string client = "vorix-test-leaving";
  const struct {
    const char* how;
    std::function<std::vector<std::string>(std::optional<Keyboard>&,
                                           std::optional<OpenPortsKeyboard>&)>
        come;
  } cases[] = {
      {"its port closed before its client",
       [&](std::optional<Keyboard>& keyboard, std::optional<OpenPortsKeyboard>&) {
         keyboard.emplace(client);
         return std::vector<std::string>{keyboard->name};
       }},
      {"its client closed with two ports open",
       [&](std::optional<Keyboard>&, std::optional<OpenPortsKeyboard>& keyboard) {
         keyboard.emplace(client, std::vector<std::string>{"keys", "pads"});
         EXPECT_TRUE(keyboard->active());
         return keyboard->names();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    for (int round = 0; round < 3; ++round) {
      std::optional<Keyboard> unregistering;
      std::optional<OpenPortsKeyboard> closing;
      for (const std::string& port : c.come(unregistering, closing)) {
        ASSERT_TRUE(WaitForPorts(ConnectedToVorix(port))) << PortsAndConnections();
      }
      unregistering.reset();
      closing.reset();
      ASSERT_TRUE(WaitForPortsWithout(client)) << PortsAndConnections();
    }
  }
  // Back once more, after the last departure.
  Keyboard keyboard(client);
  ASSERT_TRUE(WaitForPorts(ConnectedToVorix(keyboard.name))) << PortsAndConnections();
  keyboard.Send({NoteOn(64)});
  EXPECT_THAT(inbox.WaitFor(NoteOn(64)), ElementsAre(NoteOn(64)));
  EXPECT_THAT(log.lines(), IsEmpty());
}

// Its ports are told as gone, and stay listed, while the client is out of
// the graph; the server refuses connections to them until it is back.
TEST_F(MidiJackTest, AKeyboardOutOfTheGraphIsLeftUntilItIsBackAndNotToldAsAFailure) {
  OpenPortsKeyboard resting("vorix-test-resting", {"keys"});
  ASSERT_TRUE(resting.active());
  const std::string name = resting.names().front();
  ASSERT_NO_FATAL_FAILURE(StartKeeping());
  ASSERT_TRUE(WaitForPorts(ConnectedToVorix(name))) << PortsAndConnections();

  ASSERT_TRUE(resting.Deactivate());
  ASSERT_TRUE(WaitForPortsWithout(ConnectedToVorix(name))) << PortsAndConnections();
  // Connected after the keeper has been through the departure.
  Keyboard other("vorix-test-other");
  ASSERT_TRUE(WaitForPorts(ConnectedToVorix(other.name))) << PortsAndConnections();
  EXPECT_THAT(PortsAndConnections(), HasSubstr(name + "\nVorix:Vorix\n"));

  ASSERT_TRUE(resting.Activate());
  ASSERT_TRUE(WaitForPorts(ConnectedToVorix(name))) << PortsAndConnections();
  EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(MidiJackTest, OnlyTheNamedInputIsConnectedAlsoWhenItComesLater) {
  Keyboard first("vorix-test-first");
  ASSERT_NO_FATAL_FAILURE(StartKeeping("second"));
  EXPECT_THAT(started.connected, IsEmpty());
  Keyboard second("vorix-test-second");
  ASSERT_TRUE(WaitForPorts(ConnectedToVorix(second.name))) << PortsAndConnections();
  first.Send({NoteOn(50)});
  second.Send({NoteOn(51)});
  EXPECT_THAT(inbox.WaitFor(NoteOn(51)), ElementsAre(NoteOn(51)));
  // The first keyboard's port is listed with no connection under it.
  EXPECT_THAT(PortsAndConnections(), HasSubstr(first.name + "\nVorix:Vorix\n"));
}

// A port renamed is announced as any change: once it bears the name asked
// for, it is connected. A keyboard of that name that comes and goes first
// shows when the keeper has been through everything before the rename.
TEST_F(MidiJackTest, AnInputRenamedToTheNameAskedForIsConnected) {
  OpenPortsKeyboard device("vorix-test-device", {"out"});
  ASSERT_TRUE(device.active());
  ASSERT_NO_FATAL_FAILURE(StartKeeping("Oxygen 49"));
  EXPECT_THAT(started.connected, IsEmpty());
  const std::string missing =
      "there is no MIDI input named \"Oxygen 49\" (vorix --list-midi lists them); it is "
      "connected when it appears";
  EXPECT_THAT(started.problems, ElementsAre(missing));
  {
    Keyboard spare("vorix-test-spare", "Oxygen 49");
    ASSERT_TRUE(WaitForPorts(ConnectedToVorix(spare.name))) << PortsAndConnections();
  }
  EXPECT_THAT(log.WaitForLines(1), ElementsAre(missing));

  ASSERT_TRUE(device.RenameFirst("Oxygen 49"));
  ASSERT_TRUE(WaitForPorts(ConnectedToVorix("vorix-test-device:Oxygen 49")))
      << PortsAndConnections();
  EXPECT_THAT(log.lines(), ElementsAre(missing));
}

TEST_F(MidiJackTest, AServerThatDiesIsToldOnceAndWhenItIsBackThePortAndKeyboardsAreToo) {
  ASSERT_NO_FATAL_FAILURE(StartKeeping());
  server.Kill();
  EXPECT_THAT(log.WaitForNews(1), ElementsAre(StartsWith("lost JACK ")));
  const SoundServerStart again = server.Start();
  ASSERT_TRUE(again) << again.reason;
  Keyboard keyboard("vorix-test-keyboard");
  EXPECT_THAT(log.WaitForNews(2), ElementsAre(StartsWith("lost JACK "), "back JACK"));
  ASSERT_TRUE(WaitForPorts(ConnectedToVorix(keyboard.name))) << PortsAndConnections();
  keyboard.Send({NoteOn(63)});
  EXPECT_THAT(inbox.WaitFor(NoteOn(63)), ElementsAre(NoteOn(63)));
}

}  // namespace
}  // namespace vorix
