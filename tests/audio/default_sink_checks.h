#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/default_output.h"
#include "audio/sound_device.h"
#include "audio/voice_mix.h"
#include "pactl_commands.h"
#include "saturating_note.h"
#include "session/note_commands.h"
#include "sink_recording.h"

namespace vorix {

// Opens the program's default output on the device; it must be the
// program's own stream, for OpenAL cannot play where these checks run.
inline ::testing::AssertionResult OpenOwnStream(SoundDevice& device) {
  const Status opened = device.Initialisesound();
  if (!opened) return ::testing::AssertionFailure() << opened.message();
  if (device.SoundIsOff() || !device.Connection()) {
    return ::testing::AssertionFailure() << "no stream: " << device.Connection().message();
  }
  return ::testing::AssertionSuccess();
}

// A private sound server whose default sink is the null sink "null", with
// pactl to make a second one, "null2", and a recording of each sink's
// monitor, not yet started.
struct DefaultSinkRig {
  const PactlCommands& pactl;
  SinkRecording& first;   // null's
  SinkRecording& second;  // null2's
  OutputLatency latency;
};

// Plays a note on the device, and whether the recording heard it whole; the
// device still holds its stream, with nothing to tell.
inline void CheckTheNoteIsHeardOn(SinkRecording& recording, SoundDevice& device,
                                  const Patch& patch) {
  Sounds sounds;
  sounds.noteLength = 30000;
  ModFactors factors;
  NoProgramView view;
  const Status played = Generatesound(patch, sounds, factors, device, view);

  ASSERT_TRUE(played) << played.message();
  EXPECT_TRUE(recording.Heard(MixVoices(device, patch), 0));
  device.WatchOutput();
  EXPECT_TRUE(device.Connection()) << device.Connection().message();
  for (const OutputChange& change : device.TakeOutputChanges()) {
    // A stream that grows its buffering on a busy machine still follows;
    // only a loss or a reopen would mean it did not.
    if (change.kind == OutputChange::Kind::Latency) continue;
    ADD_FAILURE() << "told a change of kind " << static_cast<int>(change.kind) << ": "
                  << change.reason;
  }
}

// The desktop's default output changes while the stream plays: the next note
// is heard on the new default, with nothing told and nothing reopened.
inline void CheckTheNextNotePlaysOnANewDefault(const DefaultSinkRig& rig) {
  std::string module;
  ASSERT_TRUE(rig.pactl.LoadSecondSink(module));
  const auto output = MakeDefaultOutput(rig.latency);
  SoundDevice device(*output);
  ASSERT_TRUE(OpenOwnStream(device));
  ASSERT_TRUE(rig.pactl.WaitUntilStreamsPlayOn("null"));

  ASSERT_TRUE(rig.pactl.Run({"set-default-sink", "null2"}));
  ASSERT_TRUE(rig.pactl.WaitUntilStreamsPlayOn("null2"));
  ASSERT_TRUE(rig.second.Start());
  CheckTheNoteIsHeardOn(rig.second, device, SaturatingPatch({1, 1, 0}));
}

// The sink the stream plays on is removed: the server moves the stream to
// the default that is left, and the next note is heard there, with nothing
// told and nothing reopened.
inline void CheckARemovedSinksStreamMovesToTheNewDefault(const DefaultSinkRig& rig) {
  std::string module;
  ASSERT_TRUE(rig.pactl.LoadSecondSink(module));
  ASSERT_TRUE(rig.pactl.Run({"set-default-sink", "null2"}));
  const auto output = MakeDefaultOutput(rig.latency);
  SoundDevice device(*output);
  ASSERT_TRUE(OpenOwnStream(device));
  ASSERT_TRUE(rig.pactl.WaitUntilStreamsPlayOn("null2"));

  ASSERT_TRUE(rig.pactl.UnloadModule(module));
  ASSERT_TRUE(rig.pactl.WaitUntilStreamsPlayOn("null"));
  ASSERT_TRUE(rig.first.Start());
  CheckTheNoteIsHeardOn(rig.first, device, SaturatingPatch({0, 1, 1}));
}

}  // namespace vorix
