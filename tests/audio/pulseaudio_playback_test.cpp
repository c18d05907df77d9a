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
#include "default_sink_checks.h"
#include "lost_server_check.h"
#include "openal_silenced.h"
#include "pactl_commands.h"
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
         {server_.serverLog(), server_.queryLog(), recording_.log(), second_.log(), pactl_.log()}) {
      std::cerr << "----- " << log.filename().string() << " -----\n" << LogTail(log) << '\n';
    }
  }

  ::testing::AssertionResult StartServer() {
    const SoundServerStart started = server_.Start();
    if (!started) return ::testing::AssertionFailure() << started.reason;
    return ::testing::AssertionSuccess();
  }

  TempFolder folder;
  PrivateSoundServer server_{folder.path(), {.realtime = true}};
  SinkRecording recording_{folder.path()};
  SinkRecording second_{folder.path(), "null2"};
  PactlCommands pactl_{folder.path()};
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

// The stream the program plays without --latency: 768 frames, asked as
// early requests, that grow only when the machine is late. Every other test
// here names a quarter of a second, so this is the one that hears the
// stream as players get it (the tests of this file run alone, so that the
// test server, at ordinary priority, is not kept late by other tests).
TEST_F(PulseAudioPlaybackTest, TheDefaultStreamOfEarlyRequestsPlaysTheVoicesWhole) {
  ASSERT_TRUE(recording_.Start());
  const auto output = MakeDefaultOutput(OutputLatency{});
  SoundDevice device(*output);
  const Patch patch = SaturatingPatch({1, 1, 1});
  ASSERT_TRUE(OpenOwnStream(device));

  const Status played = Generatesound(patch, sounds_, factors_, device, view_);

  ASSERT_TRUE(played) << played.message();
  EXPECT_TRUE(recording_.Heard(MixVoices(device, patch), 0));
}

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

TEST_F(PulseAudioPlaybackTest, AfterTheDefaultSinkChangesTheNextNotePlaysOnTheNewOne) {
  CheckTheNextNotePlaysOnANewDefault({pactl_, recording_, second_, kTestLatency});
}

TEST_F(PulseAudioPlaybackTest, WhenItsSinkIsRemovedTheStreamMovesToTheNewDefault) {
  CheckARemovedSinksStreamMovesToTheNewDefault({pactl_, recording_, second_, kTestLatency});
}

}  // namespace
}  // namespace vorix
