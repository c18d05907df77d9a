// The instrument hosted by jalv under a private JACK server on its dummy
// backend: the test is two JACK clients, a keyboard that sends one note-on
// and a recorder of the instrument's output. The note must arrive on the
// frame it was sent on and be vorix-render's mix of the same settings,
// sample for sample.
#include <fcntl.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "plugin/plugin_ports.h"
#include "private_jack_server.h"
#include "rendered_mix.h"
#include "server_limits.h"
#include "sound_server_start.h"
#include "temp_folder.h"

namespace vorix {
namespace {

constexpr int kNote = 57;
// Not the start of a cycle, so that a note moved to the cycle's first frame would sound 37 frames
// early and fail the silence check.
constexpr jack_nframes_t kNoteOffset = 37;    // the note's frame in its cycle
// The rendered note takes 44100 of these frames, which leaves 15900 for the silence before and
// after it.
constexpr std::size_t kRecordFrames = 60000;  // the note and some silence after it
constexpr const char* kJalvClient = "vorix-test-jalv";

// What the clients' process callbacks share with the test.
struct Shared {
  std::atomic<bool> armed{false};
  std::atomic<bool> sent{false};
  std::atomic<jack_nframes_t> sentFrame{0};
  std::atomic<bool> recording{false};
  std::atomic<jack_nframes_t> recordStart{0};
  std::atomic<std::size_t> recorded{0};
  // Allocated before the callbacks run, so that the recorder only copies in JACK's real-time
  // thread.
  std::vector<float> samples = std::vector<float>(kRecordFrames, 0.0f);
  jack_port_t* midiOut = nullptr;
  jack_port_t* audioIn = nullptr;
  jack_client_t* keys = nullptr;
  jack_client_t* recorder = nullptr;
};

// The keyboard: once armed, one note-on in its next cycle.
int KeysProcess(jack_nframes_t frames, void* arg) {
  auto& shared = *static_cast<Shared*>(arg);
  void* buffer = jack_port_get_buffer(shared.midiOut, frames);
  // JACK wants a MIDI output buffer cleared in every cycle, also when nothing is sent.
  jack_midi_clear_buffer(buffer);
  // The offset must lie within the cycle; with cycles of 37 frames or fewer no note would be sent.
  if (shared.armed.load() && !shared.sent.load() && kNoteOffset < frames) {
    const jack_midi_data_t noteOn[3] = {0x90, kNote, 100};
    // If the write fails, sent stays false and the next cycle tries again.
    if (jack_midi_event_write(buffer, kNoteOffset, noteOn, 3) == 0) {
      // The frame is stored before sent is set, so whoever sees sent can read a valid frame. Both
      // clients take their times from the server's one frame clock, which makes them comparable.
      shared.sentFrame = jack_last_frame_time(shared.keys) + kNoteOffset;
      shared.sent = true;
    }
  }
  return 0;
}

// The recorder: once armed, every frame from its next cycle on.
int RecorderProcess(jack_nframes_t frames, void* arg) {
  auto& shared = *static_cast<Shared*>(arg);
  if (!shared.armed.load()) return 0;
  const auto* in = static_cast<const float*>(jack_port_get_buffer(shared.audioIn, frames));
  if (!shared.recording.load()) {
    shared.recordStart = jack_last_frame_time(shared.recorder);
    shared.recording = true;
  }
  const std::size_t at = shared.recorded.load();
  // The last cycle is cut to the room left: with 1024-frame cycles, 59392 frames are full after
  // 58, and the next adds 608. After that nothing more is copied.
  const std::size_t take = std::min<std::size_t>(frames, kRecordFrames - at);
  std::copy(in, in + take, shared.samples.begin() + static_cast<std::ptrdiff_t>(at));
  // Raised only after the copy, so the test finds the samples in place once it reads the full
  // count.
  shared.recorded = at + take;
  return 0;
}

// A missing program or a server that cannot start skips the test instead of failing it. folder_ is
// declared before jack_, which is built from its path, and so also outlives it.
class PluginUnderJalv : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = PrivateJackServer::MissingProgram()) GTEST_SKIP() << *missing;
    if (!FoundOnPath("jalv")) GTEST_SKIP() << "jalv is not installed";
    const SoundServerStart started = jack_.Start();
    if (!started) GTEST_SKIP() << "no JACK server can run here: " << started.reason;
    ::setenv("LV2_PATH", VORIX_LV2_PATH, 1);
  }

  void TearDown() override {
    // Closing the clients first ends the callbacks that use shared_, while the server is still
    // there to close them.
    for (jack_client_t* client : {shared_.keys, shared_.recorder}) {
      if (client != nullptr) jack_client_close(client);
    }
    jalv_.reset();
    if (stdinFd_ >= 0) ::close(stdinFd_);
  }

  // jalv with the settings on its controls, reading its commands from a
  // pipe the test holds open, so that it runs until it is stopped.
  void StartJalv(const SettingValues& settings) {
    const std::string fifo = (folder_ / "jalv-stdin").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening the pipe for both reading and writing does not wait for another end on Linux. It
    // also keeps a writer present, so jalv neither blocks on opening its input nor reads an end of
    // file.
    stdinFd_ = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(stdinFd_, 0);
    // exec puts jalv in the shell's place, so the child process that is watched and stopped is
    // jalv itself.
    std::string command = std::string("exec jalv -x -n ") + kJalvClient;
    for (const SettingId id : kControlSettings) {
      command += " -c " + PortSymbol(id) + "=" + std::to_string(settings[id]);
    }
    command += std::string(" '") + std::string(kPluginUri) + "' <\"$0\"";
    // The argument after the command becomes $0 in the shell, which is how the pipe's path reaches
    // the redirection without being pasted into the command.
    jalv_.emplace(std::vector<std::string>{"sh", "-c", command, fifo}, folder_ / "jalv.log");
    ASSERT_TRUE(jalv_->started());
  }

  std::string JalvLog() { return LogTail(folder_ / "jalv.log"); }

  jack_client_t* OpenClient(const char* name) {
    jack_status_t status{};
    // JackNoStartServer makes the open fail if the private server is gone, instead of starting
    // another one.
    jack_client_t* client = jack_client_open(name, JackNoStartServer, &status);
    EXPECT_NE(client, nullptr) << "cannot open the JACK client " << name << ", status " << status;
    return client;
  }

  TempFolder folder_;
  PrivateJackServer jack_{folder_.path()};
  std::optional<ChildProcess> jalv_;
  int stdinFd_ = -1;
  Shared shared_;
};

TEST_F(PluginUnderJalv, NoteArrivesOnItsFrameAsTheRenderedMix) {
  const SettingValues settings = testing::HeaviestSettings();
  // An ASSERT inside StartJalv returns only from that method, so the test has to check for its
  // failure here.
  ASSERT_NO_FATAL_FAILURE(StartJalv(settings));

  shared_.keys = OpenClient("vorix-test-keys");
  shared_.recorder = OpenClient("vorix-test-recorder");
  ASSERT_TRUE(shared_.keys != nullptr && shared_.recorder != nullptr);
  // The mix is compared sample for sample, so the server must run at the rate of the render.
  ASSERT_EQ(jack_get_sample_rate(shared_.keys), 44100u);
  shared_.midiOut =
      jack_port_register(shared_.keys, "keys", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  shared_.audioIn =
      jack_port_register(shared_.recorder, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  ASSERT_TRUE(shared_.midiOut != nullptr && shared_.audioIn != nullptr);
  // The callbacks use the ports without checking them, and JACK takes callbacks only before
  // activation, so ports come first, then callbacks, then activation.
  jack_set_process_callback(shared_.keys, &KeysProcess, &shared_);
  jack_set_process_callback(shared_.recorder, &RecorderProcess, &shared_);
  ASSERT_EQ(jack_activate(shared_.keys), 0);
  ASSERT_EQ(jack_activate(shared_.recorder), 0);

  // jalv's ports are its plug-in's symbols.
  const std::string midiIn = std::string(kJalvClient) + ":midi_in";
  const std::string out = std::string(kJalvClient) + ":out";
  // The wait also ends when jalv exits, so a failed start is reported at once with its log and not
  // after the whole time limit.
  ASSERT_TRUE(WaitUntil(kServerStartLimit,
                        [&] {
                          return jack_port_by_name(shared_.keys, out.c_str()) != nullptr ||
                                 !jalv_->Running();
                        }) &&
              jalv_->Running())
      << "jalv did not come up:\n"
      << JalvLog();
  ASSERT_EQ(jack_connect(shared_.keys, jack_port_name(shared_.midiOut), midiIn.c_str()), 0);
  ASSERT_EQ(jack_connect(shared_.recorder, out.c_str(), jack_port_name(shared_.audioIn)), 0);
  // Both connections must stand before arming, or the single note could be sent with nobody
  // listening.
  ASSERT_TRUE(WaitUntil(kServerStartLimit, [&] {
    return jack_port_connected(shared_.midiOut) > 0 && jack_port_connected(shared_.audioIn) > 0;
  }));

  // One flag starts both clients. The recorder is fed by the keyboard through jalv and so runs
  // after it in a cycle; its recording therefore starts no later than the note's cycle. If both
  // see the flag in the same cycle, the note is at frame 37 of the recording.
  shared_.armed = true;
  ASSERT_TRUE(
      WaitUntil(kServerStartLimit,
                [&] { return shared_.recorded.load() == kRecordFrames || !jalv_->Running(); }))
      << "the recording did not fill:\n"
      << JalvLog();
  ASSERT_TRUE(shared_.sent.load());

  const std::vector<float> mix = testing::RenderedMix(settings, kNote);
  ASSERT_EQ(mix.size(), 44100u);
  // Both frame times are unsigned, so the difference stays right even if the frame counter wraps
  // between them.
  const std::size_t noteAt = shared_.sentFrame.load() - shared_.recordStart.load();
  // The whole note has to fit in the recording with at least one frame after it, which also keeps
  // the loops below within samples.
  ASSERT_LT(noteAt + mix.size(), kRecordFrames);
  // Exact zeros are expected up to the note's frame; a note that came early is reported with how
  // many frames too soon.
  for (std::size_t i = 0; i < noteAt; ++i) {
    ASSERT_EQ(shared_.samples[i], 0.0f) << "sound " << noteAt - i << " frames before the note";
  }
  for (std::size_t i = 0; i < mix.size(); ++i) {
    ASSERT_EQ(shared_.samples[noteAt + i], mix[i]) << "sample " << i << " of the note";
  }
  for (std::size_t i = noteAt + mix.size(); i < kRecordFrames; ++i) {
    ASSERT_EQ(shared_.samples[i], 0.0f) << "sound " << i - noteAt << " frames after the note";
  }
}

}  // namespace
}  // namespace vorix
