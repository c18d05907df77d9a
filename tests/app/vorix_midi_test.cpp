// Plays the real vorix program from MIDI: a private JACK server on its dummy
// backend carries the notes, and the test process is the second JACK client,
// the keyboard or another program, that sends them. vorix runs in its own X
// server with its own PulseAudio server (vorix_rig.h); the notes it made are
// saved with Save .Wav and must be byte for byte vorix-render's.
//
// JACK is asked for by name, so the test takes the same road on a machine
// that has the ALSA sequencer.

#include <RtMidi.h>
#include <jack/jack.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "private_jack_server.h"
#include "vorix_rig.h"

namespace vorix::testing {
namespace {

using Message = std::vector<unsigned char>;

// Each round may lose its notes to the question of Save .Wav, which drops
// them; a few rounds are plenty.
constexpr int kSaveRounds = 10;

Message NoteOn(int note) {
  return {0x90, static_cast<unsigned char>(note), 100};
}
Message NoteOff(int note) {
  return {0x80, static_cast<unsigned char>(note), 64};
}
const Message kController = {0xB0, 1, 127};

void Send(RtMidiOut& sender, const std::vector<Message>& messages) {
  for (const Message& message : messages) sender.sendMessage(&message);
}

// A MIDI output of the test's, a JACK client of its own with one port.
struct Sender {
  Sender(const std::string& client, const std::string& port)
      : midi(RtMidi::UNIX_JACK, client), name(client + ":" + port), port_(port) {}

  // A port that others connect to, as a keyboard's.
  void Open() { midi.openVirtualPort(port_); }
  // A port connected to that input of another program.
  bool ConnectTo(const std::string& input) {
    for (unsigned int number = 0; number < midi.getPortCount(); ++number) {
      if (midi.getPortName(number) == input) {
        midi.openPort(number, port_);
        return true;
      }
    }
    return false;
  }

  RtMidiOut midi;
  std::string name;

 private:
  std::string port_;
};

// Counts the cycles of the JACK server as a client of its own. Once a few
// have run after a send, the sender has written its events and vorix's port
// has read them: every client runs in every cycle, the sender before the
// port it is connected to.
class JackCycles {
 public:
  JackCycles() : client_(jack_client_open("vorix-test-cycles", JackNoStartServer, nullptr)) {
    if (client_ == nullptr) return;
    jack_set_process_callback(client_, &JackCycles::Count, this);
    if (jack_activate(client_) != 0) {
      jack_client_close(client_);
      client_ = nullptr;
    }
  }
  JackCycles(const JackCycles&) = delete;
  JackCycles& operator=(const JackCycles&) = delete;
  ~JackCycles() {
    if (client_ != nullptr) jack_client_close(client_);
  }

  // Waits until that many cycles have run from now; the limit only bounds a
  // hang.
  bool WaitFor(long cycles) {
    if (client_ == nullptr) return false;
    const long until = count_.load() + cycles;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (count_.load() < until) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

 private:
  static int Count(jack_nframes_t, void* self) {
    ++static_cast<JackCycles*>(self)->count_;
    return 0;
  }

  jack_client_t* client_;
  std::atomic<long> count_{0};
};

class VorixMidiTest : public VorixProgramTest {
 protected:
  // For the tests that read vorix's error stream whole: a named latency is
  // kept as named, so a busy machine, which would grow the stream and have
  // vorix say so, adds no line of the sound output's to what MIDI tells.
  static inline const Args kLatencyKeptAsNamed = {"--latency", "200"};

  void SetUp() override {
    if (const auto missing = PrivateJackServer::MissingProgram()) GTEST_SKIP() << *missing;
    VorixProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    moreLogs_ = {jack_.serverLog(), jack_.queryLog()};
    const SoundServerStart started = jack_.Start();
    if (!started) GTEST_SKIP() << "no JACK server can run here: " << started.reason;
    Note("JACK server " + jack_.name() + " up");
    ::setenv("VORIX_MIDI_API", "jack", 1);
  }

  // jack_lsp's listing of every port, each followed by the ports connected
  // to it, indented.
  std::string Ports() { return Run({"jack_lsp", "-c"}, kListLimit).output; }

  // Waits until the listing holds the text, while vorix runs.
  bool WaitForPorts(const std::string& text) {
    Note("waiting for the ports to show " + text);
    return WaitUntil(
               kServerStartLimit,
               [&] { return Ports().find(text) != std::string::npos || !vorix_->Running(); }) &&
           vorix_->Running();
  }

  // vorix-render's osc1.wav for these arguments.
  std::string Rendered(const Args& args) {
    Args command = {VORIX_RENDER_PATH, "--out", referenceDir().string()};
    command.insert(command.end(), args.begin(), args.end());
    const ToolRun render = Run(command, kRenderLimit);
    EXPECT_EQ(render.exitCode, 0) << render.output;
    return ReadBytes(referenceDir() / "osc1.wav");
  }

  // A letter key makes a first note, so that Save .Wav can be used.
  void FirstNoteFromTheKeyboard(const std::string& window) {
    ASSERT_NO_FATAL_FAILURE(Focus(window));
    ASSERT_NO_FATAL_FAILURE(PressKey("z"));
  }

  // Sends the notes, waits until vorix's port has read them, then saves from
  // the window, until the saved osc1.wav is the expected one. Nothing tells
  // from outside when vorix's window has made the note, and notes that come
  // while the question of Save .Wav is open are dropped, so each round sends
  // them again.
  void SendAndSaveUntil(const std::string& window, const std::function<void()>& send,
                        const std::string& expected) {
    ASSERT_EQ(expected.size(), kWavBytes);
    const fs::path saved = workDir() / "osc1.wav";
    if (!cycles_) cycles_ = std::make_unique<JackCycles>();
    for (int round = 1; round <= kSaveRounds; ++round) {
      Note("round " + std::to_string(round) + ": the notes go out");
      send();
      ASSERT_TRUE(cycles_->WaitFor(3)) << "the JACK server runs no cycles";
      std::error_code ignored;
      fs::remove(saved, ignored);
      ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(window, kSaveWavLeft));
      ASSERT_NO_FATAL_FAILURE(AnswerYes(kSaveQuestionTitle));
      ASSERT_TRUE(WaitForFile(saved, kWavBytes)) << "osc1.wav was not written in full";
      if (ReadBytes(saved) == expected) return;
      Note("  osc1.wav is not the note yet");
    }
    ADD_FAILURE() << "after " << kSaveRounds << " rounds osc1.wav is still not the note sent";
  }

  PrivateJackServer jack_{folder.path()};
  // Opened with the first round, a client of the server running then.
  std::unique_ptr<JackCycles> cycles_;
};

TEST_F(VorixMidiTest, AKeyboardPresentAtStartIsConnectedAndPlaysAsTheLetterKeys) {
  Sender keyboard("vorix-test-keyboard", "keys");
  keyboard.Open();
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartVorix(window));
  // The program's port for others, and one of its own connected to the
  // keyboard.
  ASSERT_TRUE(WaitForPorts("Vorix:Vorix\n")) << Ports();
  ASSERT_TRUE(WaitForPorts(keyboard.name + "\n   Vorix:Vorix\n")) << Ports();

  ASSERT_NO_FATAL_FAILURE(FirstNoteFromTheKeyboard(window));
  // Note 60 is the key O's; the note-off and the controller change nothing.
  SendAndSaveUntil(
      window,
      [&] {
        Send(keyboard.midi, {NoteOn(60), NoteOff(60), kController});
      },
      Rendered({"--key", "O"}));

  EXPECT_EQ(ReadBytes(folder / "vorix.log").find("MIDI"), std::string::npos)
      << "vorix said something about MIDI";
  ASSERT_NO_FATAL_FAILURE(ExitVorix(window));
}

TEST_F(VorixMidiTest, AProgramConnectedToThePortPlaysTheLastNoteThatHasAPitch) {
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartVorix(window));
  ASSERT_TRUE(WaitForPorts("Vorix:Vorix\n")) << Ports();
  Sender player("vorix-test-player", "out");
  ASSERT_TRUE(player.ConnectTo("Vorix:Vorix")) << Ports();

  ASSERT_NO_FATAL_FAILURE(FirstNoteFromTheKeyboard(window));
  // Note 83 sounds at 988 Hz; note 100 is above the tone slider and ignored.
  SendAndSaveUntil(
      window,
      [&] {
        Send(player.midi, {NoteOn(40), NoteOn(70), NoteOn(83), NoteOn(100), NoteOff(83)});
      },
      Rendered({"--tone", "988"}));
  ASSERT_NO_FATAL_FAILURE(ExitVorix(window));
}

TEST_F(VorixMidiTest, MidiNameConnectsThatInputOnlyAndNoMidiOpensNoPort) {
  Sender first("vorix-test-first", "keys");
  first.Open();
  Sender second("vorix-test-second", "keys");
  second.Open();

  const ToolRun listed =
      Run({"sh", "-c", "exec \"$0\" --list-midi 2>&1 >/dev/null", VORIX_APP_PATH});
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_EQ(listed.output, "") << "--list-midi said something on the error stream";
  const ToolRun list = Run({VORIX_APP_PATH, "--list-midi"});
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_EQ(list.output, first.name + "\n" + second.name + "\n");

  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartVorix(window, {"--midi", "second"}));
  ASSERT_TRUE(WaitForPorts(second.name + "\n   Vorix:Vorix\n")) << Ports();
  EXPECT_NE(Ports().find(first.name + "\n" + second.name + "\n"), std::string::npos)
      << "the first keyboard is connected too";
  ASSERT_NO_FATAL_FAILURE(ExitVorix(window));

  ASSERT_NO_FATAL_FAILURE(StartVorix(window, {"--no-midi"}));
  EXPECT_EQ(Ports().find("Vorix"), std::string::npos) << "vorix opened a port";
  ASSERT_NO_FATAL_FAILURE(ExitVorix(window));
}

TEST_F(VorixMidiTest, AKeyboardPluggedInLaterOrPluggedInAgainIsConnectedAndPlays) {
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartVorix(window));
  ASSERT_TRUE(WaitForPorts("Vorix:Vorix\n")) << Ports();
  ASSERT_NO_FATAL_FAILURE(FirstNoteFromTheKeyboard(window));
  {
    Sender late("vorix-test-keyboard", "keys");
    late.Open();
    ASSERT_TRUE(WaitForPorts(late.name + "\n   Vorix:Vorix\n")) << Ports();
    SendAndSaveUntil(
        window, [&] { Send(late.midi, {NoteOn(60)}); }, Rendered({"--key", "O"}));
  }
  // Unplugged (its client is closed, its port gone, when the sender goes),
  // and plugged in again under the same name.
  Sender again("vorix-test-keyboard", "keys");
  again.Open();
  ASSERT_TRUE(WaitForPorts(again.name + "\n   Vorix:Vorix\n")) << Ports();
  // Note 83 sounds at 988 Hz.
  SendAndSaveUntil(
      window, [&] { Send(again.midi, {NoteOn(83)}); }, Rendered({"--tone", "988"}));
  ASSERT_NO_FATAL_FAILURE(ExitVorix(window));
}

// A SysEx cut short, as a keyboard unplugged in a dump leaves it, and bytes
// that are no message at all: the note after them is the one heard.
TEST_F(VorixMidiTest, ANoteAfterABrokenSysExAndGarbagePlays) {
  Sender keyboard("vorix-test-keyboard", "keys");
  keyboard.Open();
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartVorix(window));
  ASSERT_TRUE(WaitForPorts(keyboard.name + "\n   Vorix:Vorix\n")) << Ports();
  ASSERT_NO_FATAL_FAILURE(FirstNoteFromTheKeyboard(window));
  // Note 65 sounds at 349 Hz.
  SendAndSaveUntil(
      window,
      [&] {
        Send(keyboard.midi, {NoteOn(60),
                             {0xF0, 1, 2},
                             NoteOn(62),
                             {0x33, 0xF4, 0x12, 0xF0, 0x7E},
                             {0x40, 0x41},
                             NoteOn(65)});
      },
      Rendered({"--tone", "349"}));
  ASSERT_NO_FATAL_FAILURE(ExitVorix(window));
}

// The server is killed under vorix and started again under the same name:
// the loss is told once, and once it is back, vorix's port is there again
// and a keyboard of the new server is connected, which is told too.
TEST_F(VorixMidiTest, AJackServerThatDiesAndComesBackIsToldAndConnectedAgain) {
  std::string window;
  {
    Sender keyboard("vorix-test-keyboard", "keys");
    keyboard.Open();
    ASSERT_NO_FATAL_FAILURE(StartVorix(window, kLatencyKeptAsNamed));
    ASSERT_TRUE(WaitForPorts(keyboard.name + "\n   Vorix:Vorix\n")) << Ports();
    jack_.Kill();
  }
  const fs::path log = folder / "vorix.log";
  const std::string lost = "vorix: The JACK server went away";
  Note("waiting for vorix to tell of the loss");
  ASSERT_TRUE(WaitUntil(kServerStartLimit, [&] {
    return ReadBytes(log).find(lost) != std::string::npos || !vorix_->Running();
  }));
  ASSERT_TRUE(vorix_->Running());

  const SoundServerStart again = jack_.Start();
  ASSERT_TRUE(again) << again.reason;
  Sender keyboard("vorix-test-keyboard", "keys");
  keyboard.Open();
  ASSERT_TRUE(WaitForPorts(keyboard.name + "\n   Vorix:Vorix\n")) << Ports();
  const std::string back =
      "vorix: The JACK server is back: the MIDI port \"Vorix\" is open "
      "again and the keyboards are connected.\n";
  ASSERT_TRUE(WaitUntil(kServerStartLimit, [&] {
    return ReadBytes(log).find(back) != std::string::npos || !vorix_->Running();
  }));
  // Each once, in the program's words, and nothing of libjack's own.
  EXPECT_EQ(ReadBytes(log),
            "vorix: The JACK server went away; the letter keys still play, and MIDI comes back "
            "when the server does. (JACK server has been closed)\n" +
                back);
  // vorix is left to the fixture, which ends it by its process id: the
  // notices may still stand in its window.
}

TEST_F(VorixMidiTest, WithoutAMidiSystemVorixStartsAndSaysSoOnce) {
  ::setenv("JACK_DEFAULT_SERVER", ("nobody-" + jack_.name()).c_str(), 1);
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartVorix(window, kLatencyKeptAsNamed));
  ASSERT_NO_FATAL_FAILURE(FirstNoteFromTheKeyboard(window));
  ASSERT_NO_FATAL_FAILURE(ExitVorix(window));
  EXPECT_EQ(ReadBytes(folder / "vorix.log"), "vorix: no MIDI input: no JACK server running\n");
}

}  // namespace
}  // namespace vorix::testing
