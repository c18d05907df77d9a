// Plays a note through the OpenAL output into a private PulseAudio server with
// a null sink, records the sink's monitor and compares what was heard with
// the voices' sum. Needs no sound card and leaves the machine's own sound
// setup alone: the server, its socket and every configuration file live in a
// temporary home folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/default_output.h"
#include "audio/openal_output.h"
#include "audio/silent_output.h"
#include "audio/sound_device.h"
#include "audio/voice_mix.h"
#include "child_process.h"
#include "lost_server_check.h"
#include "private_sound_server.h"
#include "server_limits.h"
#include "session/note_commands.h"
#include "sink_recording.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;

class OpenAlPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = FirstMissing({"pulseaudio", "pactl", "parec"})) {
      GTEST_SKIP() << *missing << " is not installed; the playback test needs PulseAudio "
                   << "(pulseaudio and pulseaudio-utils)";
    }
    // Every client here (pactl, parec and OpenAL itself) finds this server
    // and these settings only; OpenAL reads them when it is first used.
    const SoundServerStart started = server_.Start();
    ASSERT_TRUE(started) << started.reason << ":\n" << testing::ReadBytes(server_.serverLog());
  }

  // The recorder goes before the server, and the server before the folder.
  void TearDown() override {
    recording_.Stop();
    server_.Stop();
  }

  TempFolder folder;
  // The playback is compared sample for sample, so OpenAL must not change it.
  PrivateSoundServer server_{folder.path(), {.exactOutput = true}};
  SinkRecording recording_{folder.path()};
};

TEST_F(OpenAlPlaybackTest, TwoVoicesSoundAsTheirSumAtFullLevelForOneSecond) {
  ASSERT_TRUE(recording_.Start());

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

  // OpenAL's mixing may round a sample by a step or two.
  EXPECT_TRUE(recording_.Heard(expected, 2));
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

// The server goes while the program runs and comes back.
TEST_F(OpenAlPlaybackTest, ALostServerIsNoticedAndTheNoteAfterItCameBackOpensItAgain) {
  CheckALostServerIsNoticedAndReopened({
      .stop = [&] { server_.Stop(); },
      .start = [&]() -> ::testing::AssertionResult {
        const SoundServerStart restarted = server_.Start();
        if (!restarted) return ::testing::AssertionFailure() << restarted.reason;
        return ::testing::AssertionSuccess();
      },
      .reasonStart = "its sound server or sound card went away",
      .folder = folder.path(),
      .heard = nullptr,
      .makeOutput = [] { return MakeFallbackOutput(MakeOpenAlOutput(), MakeSilentOutput()); },
  });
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
