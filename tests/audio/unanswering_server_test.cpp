// A private PulseAudio server that stops answering (SIGSTOP) while the
// program plays through it: the sound device waits on it no longer than its
// limit, so every operation returns while the server is stopped, the notes
// are still made and saved, the watch tells the loss once the device's work
// has waited past the answer limit, and once the server runs again the
// device answers and the next note plays on a device that is heard: the
// sink hears it whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/default_output.h"
#include "audio/sound_device.h"
#include "audio/voice_mix.h"
#include "child_process.h"
#include "pactl_commands.h"
#include "private_sound_server.h"
#include "server_limits.h"
#include "session/note_commands.h"
#include "sink_recording.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace vorix {
namespace {

// The main window's limit on each wait for the output.
constexpr std::chrono::milliseconds kWindowWaits{50};

// The media names of the server's playback streams, as `pactl list
// sink-inputs` prints them: the program's own stream is "Vorix", OpenAL's
// "Playback Stream".
std::vector<std::string> StreamNames(const std::string& printed) {
  constexpr std::string_view kName = "media.name = \"";
  std::vector<std::string> names;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find(kName);
    if (start == std::string::npos) continue;
    const std::string rest = line.substr(start + kName.size());
    names.push_back(rest.substr(0, rest.find('"')));
  }
  return names;
}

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
  // The return is told, and no loss after it; the stream may also tell the
  // stall it came through, as a change of its buffering, before or after.
  changes = device->TakeOutputChanges();
  const auto isKind = [](OutputChange::Kind kind) {
    return [kind](const OutputChange& change) { return change.kind == kind; };
  };
  const auto back = std::find_if(changes.begin(), changes.end(), isKind(OutputChange::Kind::Back));
  ASSERT_NE(back, changes.end()) << "the return was not told";
  EXPECT_TRUE(std::none_of(back, changes.end(), isKind(OutputChange::Kind::Lost)));
  EXPECT_TRUE(recording_.Heard(MixVoices(*device, patch), 0));
}

// A server stopped while the output opens (when the program starts, or at
// New): the program's own stream gives up after its open wait, and OpenAL,
// tried next, waits for the server and plays through it once it answers. That
// lesser output is not kept: once the server answers, the watch (as the
// window's, with no note sounding) takes the program's own stream back, and
// OpenAL's goes.
TEST_F(UnansweringServerTest, AServerStoppedWhileTheOutputOpensGetsTheProgramsOwnStreamBack) {
  device->LimitWaits(kWindowWaits);
  // Longer than the program's own stream's open wait (two seconds): once the
  // open has taken this long, that stream has given up and OpenAL waits.
  device->LimitAnswerTime(std::chrono::seconds(3));
  server_.Pause();
  ASSERT_TRUE(device->Initialisesound());
  const bool waiting = WaitUntil(std::chrono::seconds(60), [&] {
    device->WatchOutput();
    return !device->Answering();
  });
  ASSERT_TRUE(waiting) << "the open of a stopped server answered";

  server_.Resume();
  const PactlCommands pactl(folder.path());
  std::string streams;
  const bool own = WaitUntil(std::chrono::seconds(60), [&] {
    device->WatchOutput();
    return pactl.Run({"list", "sink-inputs"}, &streams) &&
           StreamNames(streams) == std::vector<std::string>{"Vorix"};
  });
  EXPECT_TRUE(own) << "the program's own stream is not the server's only one:\n" << streams;

  device->WaitForOutput();
  device->LimitWaits(std::nullopt);
  Patch patch;
  Sounds sounds;
  sounds.noteLength = 1000;
  ModFactors factors;
  NoProgramView view;
  const Status played = Generatesound(patch, sounds, factors, *device, view);
  ASSERT_TRUE(played) << played.message();
  EXPECT_TRUE(device->Connection()) << device->Connection().message();
  EXPECT_FALSE(device->SoundIsOff());
}

}  // namespace
}  // namespace vorix
