// A private PulseAudio server that stops answering (SIGSTOP) while the
// program plays through it: the sound device waits on it no longer than its
// limit, so every operation returns while the server is stopped, the notes
// are still made and saved, the watch tells the loss once the device's work
// has waited past the answer limit, and once the server runs again the
// device answers and the next note plays on a device that is heard: the
// sink hears it whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "audio/default_output.h"
#include "audio/sound_device.h"
#include "audio/voice_mix.h"
#include "child_process.h"
#include "private_sound_server.h"
#include "session/note_commands.h"
#include "sink_recording.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace vorix {
namespace {

// The main window's limit on each wait for the output.
constexpr std::chrono::milliseconds kWindowWaits{50};

class UnansweringServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = FirstMissing({"pulseaudio", "pactl"})) {
      GTEST_SKIP() << *missing << " is not installed; the test needs PulseAudio "
                   << "(pulseaudio and pulseaudio-utils)";
    }
    const SoundServerStart started = server_.Start();
    ASSERT_TRUE(started) << started.reason << ":\n" << testing::ReadBytes(server_.serverLog());
  }

  void TearDown() override {
    server_.Resume();
    recording_.Stop();
    // The device closes on its thread, which may take its time; the output
    // its calls use goes only after it.
    device->LimitWaits(std::nullopt);
    device.reset();
    server_.Stop();
  }

  TempFolder folder;
  PrivateSoundServer server_{folder.path()};
  SinkRecording recording_{folder.path()};
  const std::unique_ptr<AudioOutput> output = MakeDefaultOutput();
  std::unique_ptr<SoundDevice> device = std::make_unique<SoundDevice>(*output);
};

TEST_F(UnansweringServerTest, EveryOperationReturnsWhileTheServerIsStoppedAndTheNoteAfterItPlays) {
  Patch patch;
  Sounds sounds;
  sounds.noteLength = 1000;
  ModFactors factors;
  NoProgramView view;
  // Every call of the set-up is waited for to its end, however busy the
  // machine.
  ASSERT_TRUE(device->Initialisesound());
  // The first note is heard to its end before the server stops, so that
  // what the sink hears once it runs again is the note after, alone.
  std::filesystem::create_directory(folder / "first");
  SinkRecording first(folder / "first");
  ASSERT_TRUE(first.Start());
  ASSERT_TRUE(Generatesound(patch, sounds, factors, *device, view));
  ASSERT_TRUE(device->Connection()) << device->Connection().message();
  ASSERT_TRUE(device->TakeOutputChanges().empty());
  EXPECT_TRUE(first.Heard(MixVoices(*device, patch), 0));

  device->LimitWaits(kWindowWaits);
  // No note asked while the server is stopped is played late once it runs
  // again (which notes are is late_output_test's), so that the sink then
  // hears the note after alone.
  device->LimitLateNotes(std::chrono::milliseconds(0));
  server_.Pause();
  // A call that waited on the stopped server for good would hang here, until
  // the test's own time ran out.
  for (int note = 0; note < 3; ++note) {
    ASSERT_TRUE(Generatesound(patch, sounds, factors, *device, view));
  }
  ASSERT_TRUE(device->StopVoices());
  ASSERT_TRUE(device->Initialisesound());  // New's and Exit's reopening
  ASSERT_TRUE(Generatesound(patch, sounds, factors, *device, view));
  ASSERT_TRUE(Savesound(patch, sounds, *device, folder.path()));
  EXPECT_TRUE(std::filesystem::exists(folder / "osc1.wav"));
  // The open of the stopped server never ends: the watch, as the window's
  // does, finds it waiting past the answer limit.
  const auto deadline =
      std::chrono::steady_clock::now() + kAnswerTimeLimit + std::chrono::seconds(60);
  while (device->Answering() && std::chrono::steady_clock::now() < deadline) {
    device->WatchOutput();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(device->Answering()) << "the open of a stopped server answered";
  EXPECT_TRUE(device->SoundIsOff());
  std::vector<OutputChange> changes = device->TakeOutputChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, OutputChange::Kind::Lost);
  EXPECT_EQ(changes[0].reason, "the sound server does not answer");

  server_.Resume();
  device->WaitForOutput();
  // The note is waited for to its end, so that what it returns is its own;
  // the sink is heard from before it.
  device->LimitWaits(std::nullopt);
  ASSERT_TRUE(recording_.Start());
  const Status played = Generatesound(patch, sounds, factors, *device, view);
  ASSERT_TRUE(played) << played.message();
  EXPECT_TRUE(device->Answering());
  EXPECT_FALSE(device->SoundIsOff());
  EXPECT_TRUE(device->Connection()) << device->Connection().message();
  changes = device->TakeOutputChanges();
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back().kind, OutputChange::Kind::Back);
  EXPECT_TRUE(recording_.Heard(MixVoices(*device, patch), 0));
}

}  // namespace
}  // namespace vorix
