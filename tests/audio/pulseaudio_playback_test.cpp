// Plays notes through the program's own PulseAudio stream into a private
// PulseAudio server with null sinks, records a sink's monitor and compares
// what was heard with the voices' sum. Needs no sound card and leaves the
// machine's own sound setup alone: the server, its socket and every
// configuration file live in a temporary home folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "audio/default_output.h"
#include "audio/output_latency.h"
#include "audio/pulseaudio_output.h"
#include "audio/sound_device.h"
#include "audio/voice_mix.h"
#include "child_process.h"
#include "lost_server_check.h"
#include "openal_silenced.h"
#include "private_sound_server.h"
#include "saturating_note.h"
#include "server_limits.h"
#include "session/note_commands.h"
#include "sink_recording.h"
#include "sound_server_start.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;

// The stream keeps a quarter of a second queued: these tests hold what is
// heard, not how soon, and the test server runs at ordinary priority beside
// every other test, so a short queue would run dry whenever the machine is
// busy (how much holds under load is what tools/check-sound-under-load
// measures). The latency is named, so the stream keeps it.
const OutputLatency kTestLatency{250.0};

class PulseAudioPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = FirstMissing({"pulseaudio", "pactl", "parec"})) {
      GTEST_SKIP() << *missing << " is not installed; the playback test needs PulseAudio "
                   << "(pulseaudio and pulseaudio-utils)";
    }
    // Every client here (pactl, parec and the program's own stream) finds
    // this server only; PipeWire's clients find no server.
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(SilenceOpenAl());
  }

  // The recorders go before the server, and the server before the folder;
  // the logs are shown once every process has written its last words.
  void TearDown() override {
    recording_.Stop();
    second_.Stop();
    server_.Stop();
    if (!HasFailure()) return;
    for (const fs::path& log :
         {server_.serverLog(), server_.queryLog(), recording_.log(), second_.log(), pactlLog()}) {
      std::cerr << "----- " << log.filename().string() << " -----\n" << LogTail(log) << '\n';
    }
  }

  ::testing::AssertionResult StartServer() {
    const SoundServerStart started = server_.Start();
    if (!started) return ::testing::AssertionFailure() << started.reason;
    return ::testing::AssertionSuccess();
  }

  fs::path pactlLog() const { return folder.path() / "pactl-commands.log"; }

  // Runs pactl with the arguments; its output is what it printed.
  ::testing::AssertionResult Pactl(std::vector<std::string> arguments,
                                   std::string* output = nullptr) {
    arguments.insert(arguments.begin(), "pactl");
    const fs::path log = folder.path() / "pactl-last.log";
    const bool ran = Succeeds(arguments, log);
    const std::string printed = testing::ReadBytes(log);
    std::ofstream(pactlLog(), std::ios::app) << printed;
    if (output != nullptr) *output = printed;
    if (!ran) return ::testing::AssertionFailure() << "pactl failed: " << printed;
    return ::testing::AssertionSuccess();
  }

  // A second null sink, "null2"; the index of its module.
  ::testing::AssertionResult LoadSecondSink(std::string& module) {
    return Pactl({"load-module", "module-null-sink", "sink_name=null2", "format=s16le",
                  "rate=44100", "channels=2"},
                 &module);
  }

  // Opens the program's default output on the device; it must be the
  // program's own PulseAudio stream, for OpenAL cannot play here.
  static ::testing::AssertionResult OpenOwnStream(SoundDevice& device) {
    const Status opened = device.Initialisesound();
    if (!opened) return ::testing::AssertionFailure() << opened.message();
    if (device.SoundIsOff() || !device.Connection()) {
      return ::testing::AssertionFailure() << "no stream: " << device.Connection().message();
    }
    return ::testing::AssertionSuccess();
  }

  TempFolder folder;
  PrivateSoundServer server_{folder.path()};
  SinkRecording recording_{folder.path()};
  SinkRecording second_{folder.path(), "null2"};
  Sounds sounds_ = [] {
    Sounds sounds;
    sounds.noteLength = 30000;
    return sounds;
  }();
  ModFactors factors_;
  NoProgramView view_;
};

class PulseAudioVoicesTest : public PulseAudioPlaybackTest,
                             public ::testing::WithParamInterface<VoicesCase> {};

// The voices of SaturatingPatch, whose sum must saturate rather than wrap.
TEST_P(PulseAudioVoicesTest, StartedTogetherTheySoundAsTheirSaturatedSumOnBothChannels) {
  ASSERT_TRUE(recording_.Start());
  const auto output = MakeDefaultOutput(kTestLatency);
  SoundDevice device(*output);
  const Patch patch = SaturatingPatch(GetParam().oscOn);
  ASSERT_TRUE(OpenOwnStream(device));

  const Status played = Generatesound(patch, sounds_, factors_, device, view_);

  ASSERT_TRUE(played) << played.message();
  ASSERT_GT(SamplesPastSixteenBits(device, patch), 0u) << "the voices never saturate";
  // 16-bit stereo at the sink's own rate and full volume passes unchanged.
  EXPECT_TRUE(recording_.Heard(MixVoices(device, patch), 0));
}

INSTANTIATE_TEST_SUITE_P(Voices, PulseAudioVoicesTest, ::testing::ValuesIn(kVoicesCases),
                         VoicesCaseName);

// The server goes while the program runs and comes back; the first note
// after its return is heard whole.
TEST_F(PulseAudioPlaybackTest, ALostServerIsNoticedAndTheFirstNoteAfterItCameBackIsHeard) {
  CheckALostServerIsNoticedAndReopened({
      .stop = [&] { server_.Stop(); },
      .start =
          [&] {
            if (::testing::AssertionResult started = StartServer(); !started) return started;
            return recording_.Start();
          },
      .reasonStart = "the sound server went away (PulseAudio: ",
      .folder = folder.path(),
      .heard = [&](const SoundDevice& device,
                   const Patch& patch) { return recording_.Heard(MixVoices(device, patch), 0); },
      .makeOutput = [] { return MakeDefaultOutput(kTestLatency); },
  });
}

// The desktop's default output changes while the stream plays: the next note
// is heard on the new default, with nothing told and nothing reopened.
TEST_F(PulseAudioPlaybackTest, AfterTheDefaultSinkChangesTheNextNotePlaysOnTheNewOne) {
  std::string module;
  ASSERT_TRUE(LoadSecondSink(module));
  const auto output = MakeDefaultOutput(kTestLatency);
  SoundDevice device(*output);
  ASSERT_TRUE(OpenOwnStream(device));

  ASSERT_TRUE(Pactl({"set-default-sink", "null2"}));
  ASSERT_TRUE(second_.Start());
  const Patch patch = SaturatingPatch({1, 1, 0});
  const Status played = Generatesound(patch, sounds_, factors_, device, view_);

  ASSERT_TRUE(played) << played.message();
  EXPECT_TRUE(second_.Heard(MixVoices(device, patch), 0));
  device.WatchOutput();
  EXPECT_TRUE(device.Connection()) << device.Connection().message();
  EXPECT_TRUE(device.TakeOutputChanges().empty());
}

// The sink the stream plays on is removed: the server moves the stream to
// the default that is left, and the next note is heard there, with nothing
// told and nothing reopened.
TEST_F(PulseAudioPlaybackTest, WhenItsSinkIsRemovedTheStreamMovesToTheNewDefault) {
  std::string module;
  ASSERT_TRUE(LoadSecondSink(module));
  ASSERT_TRUE(Pactl({"set-default-sink", "null2"}));
  const auto output = MakeDefaultOutput(kTestLatency);
  SoundDevice device(*output);
  ASSERT_TRUE(OpenOwnStream(device));

  ASSERT_TRUE(Pactl({"unload-module", std::to_string(std::stoi(module))}));
  ASSERT_TRUE(recording_.Start());
  const Patch patch = SaturatingPatch({0, 1, 1});
  const Status played = Generatesound(patch, sounds_, factors_, device, view_);

  ASSERT_TRUE(played) << played.message();
  EXPECT_TRUE(recording_.Heard(MixVoices(device, patch), 0));
  device.WatchOutput();
  EXPECT_TRUE(device.Connection()) << device.Connection().message();
  EXPECT_TRUE(device.TakeOutputChanges().empty());
}

}  // namespace
}  // namespace vorix
