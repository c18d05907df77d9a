#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/default_output.h"
#include "audio/sound_device.h"
#include "server_limits.h"
#include "session/note_commands.h"
#include "sink_recording.h"

namespace vorix {

// A private sound server that goes while the program plays through it, and
// comes back.
struct LostServer {
  std::function<void()> stop;
  // Starts the server again, and whatever records it.
  std::function<::testing::AssertionResult()> start;
  std::string reasonStart;       // how the output's reason for a lost device begins
  std::filesystem::path folder;  // where notes are saved meanwhile
  // Whether the note made once the server is back was heard; null where the
  // server is not recorded.
  std::function<::testing::AssertionResult(const SoundDevice&, const Patch&)> heard;
  // The output played on; the program's default output where null.
  std::function<std::unique_ptr<AudioOutput>()> makeOutput;
};

// The default output on a server that goes and comes back: the device tells
// it is lost, with the output's reason, the notes made meanwhile still save,
// and the first note after the server is back opens a device that is heard
// again. Each change is reported once.
inline void CheckALostServerIsNoticedAndReopened(const LostServer& server) {
  const std::unique_ptr<AudioOutput> output =
      server.makeOutput ? server.makeOutput() : MakeDefaultOutput(OutputLatency{});
  SoundDevice device(*output);
  Patch patch;
  Sounds sounds;
  sounds.noteLength = 1000;
  ModFactors factors;
  NoProgramView view;
  ASSERT_TRUE(device.Initialisesound());
  ASSERT_TRUE(Generatesound(patch, sounds, factors, device, view));
  ASSERT_TRUE(device.Connection());

  server.stop();
  // Only bounds a device that never notices; outputs notice on threads of
  // their own.
  ASSERT_TRUE(WaitUntil(kServerStartLimit, [&] { return !device.Connection(); }))
      << "the device did not notice that its server went";
  EXPECT_THAT(device.Connection().message(), ::testing::StartsWith(server.reasonStart));
  device.WatchOutput();
  std::vector<OutputChange> changes = device.TakeOutputChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, OutputChange::Kind::Lost);
  EXPECT_EQ(changes[0].reason, device.Connection().message());

  // Without a server the notes go to the silent stand-in and still save.
  ASSERT_TRUE(Generatesound(patch, sounds, factors, device, view));
  EXPECT_TRUE(device.SoundIsOff());
  EXPECT_THAT(device.Connection().message(), ::testing::HasSubstr("cannot open the sound output"));
  EXPECT_TRUE(Savesound(patch, sounds, device, server.folder));
  EXPECT_TRUE(std::filesystem::exists(server.folder / "osc1.wav"));
  EXPECT_TRUE(device.TakeOutputChanges().empty()) << "the loss was told twice";

  ASSERT_TRUE(server.start());
  const Status played = Generatesound(patch, sounds, factors, device, view);
  ASSERT_TRUE(played) << played.message();
  EXPECT_FALSE(device.SoundIsOff());
  EXPECT_TRUE(device.Connection());
  changes = device.TakeOutputChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, OutputChange::Kind::Back);
  if (server.heard) {
    EXPECT_TRUE(server.heard(device, patch));
  }
}

}  // namespace vorix
