// Plays a note through the OpenAL output into a private PulseAudio server with
// a null sink, records the sink's monitor and compares what was heard with
// the voices' sum. Needs no sound card and leaves the machine's own sound
// setup alone: the server, its socket and every configuration file live in a
// temporary home folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/default_output.h"
#include "audio/openal_output.h"
#include "audio/sound_device.h"
#include "audio/voice_mix.h"
#include "child_process.h"
#include "private_sound_server.h"
#include "session/note_commands.h"
#include "temp_folder.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kServerStartLimit = 20s;
constexpr auto kRecordingLimit = 60s;
constexpr int kRate = 44100;
constexpr std::size_t kSilenceChecked = kRate / 10;  // after the second has ended

struct Frame {
  std::int16_t left;
  std::int16_t right;
};

std::vector<Frame> ReadFrames(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<Frame> frames(bytes.size() / sizeof(Frame));
  std::copy_n(bytes.data(), frames.size() * sizeof(Frame), reinterpret_cast<char*>(frames.data()));
  return frames;
}

std::optional<std::size_t> FirstSound(const std::vector<Frame>& frames) {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].left != 0 || frames[i].right != 0) return i;
  }
  return std::nullopt;
}

std::string ReadLog(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls until `done` holds or the limit passes; the limit only bounds a hung
// server, it is not part of what is measured.
template <typename Done>
bool WaitUntil(std::chrono::steady_clock::duration limit, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class OpenAlPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"pulseaudio", "pactl", "parec"}) {
      if (!FoundOnPath(program)) {
        GTEST_SKIP() << program << " is not installed; the playback test needs PulseAudio "
                     << "(pulseaudio and pulseaudio-utils)";
      }
    }
    // Every client here (pactl, parec and OpenAL itself) finds this server
    // and these settings only; OpenAL reads them when it is first used.
    const SoundServerStart started = server_.Start();
    ASSERT_TRUE(started) << started.reason << ":\n" << ReadLog(server_.serverLog());
  }

  // The recorder goes before the server, and the server before the folder.
  void TearDown() override {
    if (recorder_) recorder_->Stop(SIGINT, 5s);
    server_.Stop();
  }

  void StartRecording() {
    recording_ = folder / "recording.raw";
    recorder_.emplace(std::vector<std::string>{"parec", "--latency-msec=20", "-d", "null.monitor",
                                               "--format=s16le", "--rate=44100", "--channels=2",
                                               "--raw", recording_.string()},
                      folder / "parec.log");
    ASSERT_TRUE(recorder_->started()) << "parec did not start";
    // Recording must run before the note starts; a tenth of a second of
    // silence shows it does.
    const bool recording = WaitUntil(kServerStartLimit, [&] {
      std::error_code error;
      return !recorder_->Running() ||
             fs::file_size(recording_, error) >= kRate / 10 * sizeof(Frame);
    });
    ASSERT_TRUE(recording && recorder_->Running()) << "parec records nothing:\n"
                                                   << ReadLog(folder / "parec.log");
  }

  TempFolder folder;
  // The playback is compared sample for sample, so OpenAL must not change it.
  PrivateSoundServer server_{folder.path(), {.exactOutput = true}};
  std::optional<ChildProcess> recorder_;
  fs::path recording_;
};

TEST_F(OpenAlPlaybackTest, TwoVoicesSoundAsTheirSumAtFullLevelForOneSecond) {
  ASSERT_NO_FATAL_FAILURE(StartRecording());

  const auto output = MakeOpenAlOutput();
  SoundDevice device(*output);
  Patch patch;
  patch.oscOn = {1, 1, 0};
  patch.detune2 = 37;
  patch.envelope = {0, 700, 0};
  Sounds sounds;
  sounds.noteLength = 30000;
  ModFactors factors;
  NoProgramView view;
  const Status opened = device.Initialisesound();
  ASSERT_TRUE(opened) << opened.message();
  ASSERT_FALSE(device.SoundIsOff());
  const Status played = Generatesound(patch, sounds, factors, device, view);
  ASSERT_TRUE(played) << played.message();
  const std::vector<std::int16_t> expected = MixVoices(device, patch);

  const std::size_t expectedStart =
      std::find_if(expected.begin(), expected.end(), [](std::int16_t s) { return s != 0; }) -
      expected.begin();
  ASSERT_LT(expectedStart, expected.size()) << "the note is silent";
  const std::size_t heard = expected.size() - expectedStart;
  std::optional<std::size_t> start;
  const bool complete = WaitUntil(kRecordingLimit, [&] {
    const std::vector<Frame> frames = ReadFrames(recording_);
    start = FirstSound(frames);
    return start && frames.size() >= *start + heard + kSilenceChecked;
  });
  recorder_->Stop(SIGINT, 5s);
  ASSERT_TRUE(complete) << (start ? "the recording stopped short of the whole second"
                                  : "nothing was heard");

  const std::vector<Frame> frames = ReadFrames(recording_);
  int mismatches = 0;
  for (std::size_t i = 0; i < heard + kSilenceChecked && mismatches < 10; ++i) {
    const Frame frame = frames[*start + i];
    const int want = i < heard ? expected[expectedStart + i] : 0;
    if (std::abs(frame.left - want) > 2 || frame.left != frame.right) {
      ++mismatches;
      ADD_FAILURE() << "frame " << i << " after the start: heard " << frame.left << "/"
                    << frame.right << ", expected " << want;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Initialisesound replaces the device while the old voices still stand in
// their slots; they must keep working until they are released.
TEST_F(OpenAlPlaybackTest, AVoiceOutlivingItsDeviceStillPlaysAndIsReleasedCleanly) {
  const auto output = MakeOpenAlOutput();
  std::unique_ptr<AudioDevice> device;
  ASSERT_TRUE(output->OpenDefaultDevice(device));
  std::unique_ptr<VoiceBuffer> oldVoice;
  ASSERT_TRUE(device->CreateSoundBuffer(kVoiceBufferDescription, oldVoice));

  ASSERT_TRUE(output->OpenDefaultDevice(device));
  std::unique_ptr<VoiceBuffer> newVoice;
  ASSERT_TRUE(device->CreateSoundBuffer(kVoiceBufferDescription, newVoice));

  const std::vector<std::int16_t> note(1000, 500);
  for (VoiceBuffer* voice : {oldVoice.get(), newVoice.get()}) {
    EXPECT_TRUE(voice->WriteBuffer(0, note));
    const Status played = voice->Play();
    EXPECT_TRUE(played) << played.message();
  }
  EXPECT_TRUE(oldVoice->Stop());
  oldVoice.reset();
  EXPECT_TRUE(newVoice->Play());
  EXPECT_TRUE(newVoice->Stop());
}

// The sound server goes while the program runs and comes back: the device
// tells it is lost, with OpenAL's reason, the notes made meanwhile still
// save, and the first note after the server is back opens a device that is
// heard again. Each change is reported once.
TEST_F(OpenAlPlaybackTest, ALostServerIsNoticedAndTheNoteAfterItCameBackOpensItAgain) {
  const auto output = MakeDefaultOutput();
  SoundDevice device(*output);
  Patch patch;
  Sounds sounds;
  sounds.noteLength = 1000;
  ModFactors factors;
  NoProgramView view;
  ASSERT_TRUE(device.Initialisesound());
  ASSERT_TRUE(Generatesound(patch, sounds, factors, device, view));
  ASSERT_TRUE(device.Connection());

  server_.Stop();
  // Only bounds a device that never notices; OpenAL notices on its own thread.
  ASSERT_TRUE(WaitUntil(kServerStartLimit, [&] { return !device.Connection(); }))
      << "the device did not notice that its server went";
  EXPECT_THAT(device.Connection().message(), ::testing::StartsWith("OpenAL"));
  device.WatchOutput();
  std::vector<OutputChange> changes = device.TakeOutputChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, OutputChange::Kind::Lost);
  EXPECT_EQ(changes[0].reason, device.Connection().message());

  // Without a server the notes go to the silent stand-in and still save.
  ASSERT_TRUE(Generatesound(patch, sounds, factors, device, view));
  EXPECT_TRUE(device.SoundIsOff());
  EXPECT_THAT(device.Connection().message(), ::testing::HasSubstr("cannot open the sound output"));
  EXPECT_TRUE(Savesound(patch, sounds, device, folder.path()));
  EXPECT_TRUE(fs::exists(folder / "osc1.wav"));
  EXPECT_TRUE(device.TakeOutputChanges().empty()) << "the loss was told twice";

  const SoundServerStart restarted = server_.Start();
  ASSERT_TRUE(restarted) << restarted.reason;
  ASSERT_TRUE(Generatesound(patch, sounds, factors, device, view));
  EXPECT_FALSE(device.SoundIsOff());
  EXPECT_TRUE(device.Connection());
  changes = device.TakeOutputChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, OutputChange::Kind::Back);
}

// Named outputs: the null sink is one of those OpenAL lists, it can be
// chosen and played on, and a name OpenAL does not list is refused with the
// ones it does.
TEST_F(OpenAlPlaybackTest, TheOutputsOpenAlListsCanBeChosenByName) {
  const OpenAlOutputs outputs = ListOpenAlOutputs();
  ASSERT_FALSE(outputs.names.empty());
  EXPECT_THAT(OutputListText(), ::testing::HasSubstr(outputs.names[0]));

  std::unique_ptr<AudioOutput> output;
  ASSERT_TRUE(ChooseOutput(outputs.names[0], output));
  SoundDevice device(*output);
  ASSERT_TRUE(device.Initialisesound());
  EXPECT_FALSE(device.SoundIsOff());
  EXPECT_TRUE(device.Connection());

  const Status unknown = ChooseOutput("no such output", output);
  EXPECT_THAT(unknown.message(), ::testing::HasSubstr("\"no such output\""));
  EXPECT_THAT(unknown.message(), ::testing::HasSubstr("\"" + outputs.names[0] + "\""));
}

}  // namespace
}  // namespace vorix
