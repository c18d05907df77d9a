// The MIDI input over a real JACK server of the test's own (the dummy
// backend, no sound card): the program's port, the inputs it lists and
// connects, and the messages that reach it from a second JACK client, which
// plays the MIDI keyboard.

#include <RtMidi.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "midi/midi_connections.h"
#include "midi/rtmidi_system.h"
#include "private_jack_server.h"
#include "temp_folder.h"

namespace vorix {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Message = std::vector<unsigned char>;

// Only bounds a hang; nothing is timed against it.
constexpr auto kDeliveryLimit = 20s;

// Keeps what the program's ports receive, from whichever JACK thread.
class Inbox {
 public:
  MidiReceiver Receiver() {
    return [this](std::span<const unsigned char> message) {
      const std::lock_guard lock(mutex_);
      messages_.emplace_back(message.begin(), message.end());
      arrived_.notify_all();
    };
  }
  // Waits until this many messages are in, or the limit passes.
  std::vector<Message> WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, kDeliveryLimit, [&] { return messages_.size() >= count; });
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Message> messages_;
};

// The number of the JACK port of that name among the sender's ports.
std::optional<unsigned int> PortNumber(RtMidiOut& sender, const std::string& name) {
  for (unsigned int number = 0; number < sender.getPortCount(); ++number) {
    if (sender.getPortName(number) == name) return number;
  }
  return std::nullopt;
}

class MidiJackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = PrivateJackServer::MissingProgram()) GTEST_SKIP() << *missing;
    const SoundServerStart started = server.Start();
    if (!started) GTEST_SKIP() << "no JACK server can run here: " << started.reason;
  }

  void TearDown() override {
    server.Stop();
    if (HasFailure()) std::cerr << ReadLog(server.serverLog());
  }

  static std::string ReadLog(const std::filesystem::path& log) {
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // jack_lsp's listing of every port with its connections.
  std::string PortsAndConnections() {
    const std::filesystem::path out = folder / "lsp.out";
    ChildProcess lsp({"jack_lsp", "-c"}, out);
    EXPECT_EQ(lsp.WaitForExit(5s), 0);
    return ReadLog(out);
  }

  TempFolder folder;
  PrivateJackServer server{folder.path()};
};

TEST_F(MidiJackTest, KeyboardsPresentAreConnectedAndOthersCanConnectToThePort) {
  // A keyboard that is there before the program starts.
  RtMidiOut keyboard(RtMidi::UNIX_JACK, "vorix-test-keyboard");
  keyboard.openVirtualPort("keys");

  OpenedMidi opened = OpenMidiSystem(MidiApi::Jack);
  ASSERT_TRUE(opened.status) << opened.status.message();
  ASSERT_NE(opened.system, nullptr);
  EXPECT_EQ(opened.system->Name(), "JACK");
  const MidiInputs inputs = opened.system->Inputs();
  EXPECT_TRUE(inputs.status) << inputs.status.message();
  EXPECT_THAT(inputs.names, ElementsAre("vorix-test-keyboard:keys"));

  Inbox inbox;
  const MidiConnections connections = ConnectMidi(*opened.system, std::nullopt, inbox.Receiver());
  EXPECT_THAT(connections.problems, IsEmpty());
  EXPECT_THAT(connections.connected, ElementsAre("vorix-test-keyboard:keys"));
  // The port others connect to has the plain name; the keyboard has one of
  // its own.
  const std::string ports = PortsAndConnections();
  EXPECT_THAT(ports, HasSubstr("Vorix:Vorix\n"));
  EXPECT_THAT(ports, HasSubstr("vorix-test-keyboard:keys\n   Vorix-01:Vorix\n"));

  Message noteOn = {0x90, 60, 100};
  keyboard.sendMessage(&noteOn);
  EXPECT_THAT(inbox.WaitFor(1), ElementsAre(noteOn));

  // Another program connects its output to the port named Vorix.
  RtMidiOut player(RtMidi::UNIX_JACK, "vorix-test-player");
  const std::optional<unsigned int> vorixPort = PortNumber(player, "Vorix:Vorix");
  ASSERT_TRUE(vorixPort) << ports;
  player.openPort(*vorixPort, "out");
  Message controller = {0xB0, 7, 90};
  Message otherNote = {0x91, 72, 1};
  player.sendMessage(&controller);
  player.sendMessage(&otherNote);
  // Everything arrives; what to make of it is decided further on.
  EXPECT_THAT(inbox.WaitFor(3), ElementsAre(noteOn, controller, otherNote));

  // The program's own ports are not inputs it lists.
  EXPECT_THAT(opened.system->Inputs().names,
              ElementsAre("vorix-test-keyboard:keys", "vorix-test-player:out"));
}

TEST_F(MidiJackTest, OnlyTheNamedInputIsConnected) {
  RtMidiOut first(RtMidi::UNIX_JACK, "vorix-test-first");
  first.openVirtualPort("keys");
  RtMidiOut second(RtMidi::UNIX_JACK, "vorix-test-second");
  second.openVirtualPort("keys");

  OpenedMidi opened = OpenMidiSystem(MidiApi::Jack);
  ASSERT_NE(opened.system, nullptr) << opened.status.message();
  Inbox inbox;
  const MidiConnections connections = ConnectMidi(*opened.system, "second", inbox.Receiver());
  EXPECT_THAT(connections.problems, IsEmpty());
  EXPECT_THAT(connections.connected, ElementsAre("vorix-test-second:keys"));

  Message fromFirst = {0x90, 50, 100};
  Message fromSecond = {0x90, 51, 100};
  first.sendMessage(&fromFirst);
  second.sendMessage(&fromSecond);
  EXPECT_THAT(inbox.WaitFor(1), Contains(fromSecond));
  EXPECT_THAT(PortsAndConnections(), HasSubstr("vorix-test-first:keys\nvorix-test-second:keys\n"
                                               "   Vorix-01:Vorix\n"));
}

}  // namespace
}  // namespace vorix
