// Plays notes through the program's own PipeWire stream into a private
// PipeWire server with a null sink, records the sink's monitor and compares
// what was heard with the voices' sum. Needs no sound card and leaves the
// machine's own sound setup alone: the server, its session bus, its sockets
// and every configuration and state file live in a temporary home folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "audio/default_output.h"
#include "audio/openal_output.h"
#include "audio/pipewire_output.h"
#include "audio/sound_device.h"
#include "audio/voice_mix.h"
#include "child_process.h"
#include "default_sink_checks.h"
#include "lost_server_check.h"
#include "openal_silenced.h"
#include "pactl_commands.h"
#include "private_pipewire_server.h"
#include "saturating_note.h"
#include "server_limits.h"
#include "session/note_commands.h"
#include "sink_recording.h"
#include "sound_server_start.h"
#include "temp_folder.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class PipeWirePlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = PrivatePipeWireServer::MissingProgram()) GTEST_SKIP() << *missing;
    if (const auto missing = FirstMissing({"parec"})) {
      GTEST_SKIP() << *missing << " is not installed; the playback test records the sink with it "
                   << "(package pulseaudio-utils)";
    }
    ASSERT_TRUE(StartServer());
    // Nothing reaches the sink through OpenAL into PipeWire's PulseAudio
    // service.
    ASSERT_TRUE(SilenceOpenAl());
  }

  // The recorder goes before the server, and the server before the folder;
  // the logs are shown once every process has written its last words.
  void TearDown() override {
    recording_.Stop();
    second_.Stop();
    server_.Stop();
    if (!HasFailure()) return;
    std::vector<fs::path> logs = server_.Logs();
    for (const fs::path& log : {recording_.log(), second_.log(), pactl_.log()}) logs.push_back(log);
    for (const fs::path& log : logs) {
      std::cerr << "----- " << log.filename().string() << " -----\n" << LogTail(log) << '\n';
    }
  }

  // Every client here (pactl, parec and the program's own stream) finds
  // this server only.
  ::testing::AssertionResult StartServer() {
    const SoundServerStart started = server_.Start();
    if (!started) return ::testing::AssertionFailure() << started.reason;
    return ::testing::AssertionSuccess();
  }

  TempFolder folder;
  PrivatePipeWireServer server_{folder.path()};
  SinkRecording recording_{folder.path()};
  SinkRecording second_{folder.path(), "null2"};
  PactlCommands pactl_{folder.path()};
};

class PipeWireVoicesTest : public PipeWirePlaybackTest,
                           public ::testing::WithParamInterface<VoicesCase> {};

// The voices of SaturatingPatch, whose sum must saturate rather than wrap.
TEST_P(PipeWireVoicesTest, StartedTogetherTheySoundAsTheirSaturatedSumOnBothChannels) {
  ASSERT_TRUE(recording_.Start());

  const auto output = MakeDefaultOutput(OutputLatency{});
  SoundDevice device(*output);
  const Patch patch = SaturatingPatch(GetParam().oscOn);
  Sounds sounds;
  sounds.noteLength = 30000;
  ModFactors factors;
  NoProgramView view;
  const Status opened = device.Initialisesound();
  ASSERT_TRUE(opened) << opened.message();
  // OpenAL cannot play here, so a device that is heard is the program's own
  // stream: the default output chose PipeWire.
  ASSERT_FALSE(device.SoundIsOff());
  ASSERT_TRUE(device.Connection()) << device.Connection().message();
  const Status played = Generatesound(patch, sounds, factors, device, view);
  ASSERT_TRUE(played) << played.message();
  const std::vector<std::int16_t> expected = MixVoices(device, patch);
  ASSERT_GT(SamplesPastSixteenBits(device, patch), 0u) << "the voices never saturate";

  // 16-bit samples pass PipeWire's graph unchanged at the graph's own rate.
  EXPECT_TRUE(recording_.Heard(expected, 0));
}

INSTANTIATE_TEST_SUITE_P(Voices, PipeWireVoicesTest, ::testing::ValuesIn(kVoicesCases),
                         VoicesCaseName);

// The server goes while the program runs and comes back; the first note
// after its return is heard whole.
TEST_F(PipeWirePlaybackTest, ALostServerIsNoticedAndTheFirstNoteAfterItCameBackIsHeard) {
  CheckALostServerIsNoticedAndReopened({
      .stop = [&] { server_.Stop(); },
      .start =
          [&] {
            if (::testing::AssertionResult started = StartServer(); !started) return started;
            return recording_.Start();
          },
      .reasonStart = "PipeWire",
      .folder = folder.path(),
      .heard = [&](const SoundDevice& device,
                   const Patch& patch) { return recording_.Heard(MixVoices(device, patch), 0); },
      .makeOutput = nullptr,
  });
}

// The session manager links a stream that names no sink to the default one,
// and moves it when the default changes or its sink goes.
TEST_F(PipeWirePlaybackTest, AfterTheDefaultSinkChangesTheNextNotePlaysOnTheNewOne) {
  CheckTheNextNotePlaysOnANewDefault({pactl_, recording_, second_, OutputLatency{}});
}

TEST_F(PipeWirePlaybackTest, WhenItsSinkIsRemovedTheStreamMovesToTheNewDefault) {
  CheckARemovedSinksStreamMovesToTheNewDefault({pactl_, recording_, second_, OutputLatency{}});
}

// Where PipeWire runs without a sink (for screens and cameras only, beside a
// PulseAudio server that plays the sound), a stream would play into
// nothing: the PipeWire output does not open there, so the default output
// goes on to OpenAL.
TEST(PipeWireWithoutSinkTest, AServerWithNoAudioSinkIsNoSoundOutput) {
  if (const auto missing = FirstMissing({"dbus-daemon", "pipewire"})) {
    GTEST_SKIP() << *missing << " is not installed (packages pipewire and dbus-daemon)";
  }
  TempFolder home;
  PrivatePipeWireServer server(home.path());
  const SoundServerStart started = server.StartAlone();
  ASSERT_TRUE(started) << started.reason;
  std::unique_ptr<AudioDevice> device;

  const Status opened = MakePipeWireOutput({})->OpenDefaultDevice(device);

  EXPECT_EQ(opened.message(),
            "cannot open the sound output: PipeWire: the server has no audio output");
  EXPECT_EQ(device, nullptr);
}

}  // namespace
}  // namespace vorix
