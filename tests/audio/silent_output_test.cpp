#include "audio/silent_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio/default_output.h"
#include "audio/sound_device.h"
#include "recording_output.h"
#include "session/note_commands.h"
#include "temp_folder.h"

namespace vorix {
namespace {

using ::testing::ElementsAre;

TEST(SilentOutputTest, MakesNotesThatPlayWithoutSoundAndStillSave) {
  const auto output = MakeSilentOutput();
  SoundDevice device(*output);
  Patch patch;
  // Only two oscillators are on, so exactly osc1.wav and osc2.wav are expected at the end.
  patch.oscOn = {1, 1, 0};
  Sounds sounds;
  ModFactors factors;
  NoProgramView view;
  TempFolder folder;

  ASSERT_TRUE(device.Initialisesound());
  EXPECT_TRUE(device.SoundIsOff());
  ASSERT_TRUE(Generatesound(patch, sounds, factors, device, view));
  ASSERT_TRUE(device.StopVoices());
  ASSERT_TRUE(Savesound(patch, sounds, device, folder.path()));

  const auto voice = device.Voice(0)->Samples();
  // Compares just the first noteLength samples; what the voice holds after the note is not
  // checked.
  EXPECT_TRUE(std::equal(voice.begin(), voice.begin() + sounds.noteLength,
                         sounds.sampleBuffers[0].begin()));
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"osc1.wav", "osc2.wav"}));
}

TEST(SilentOutputTest, RefusesVoicesInAnotherFormat) {
  const auto output = MakeSilentOutput();
  std::unique_ptr<AudioDevice> device;
  ASSERT_TRUE(output->OpenDefaultDevice(device));
  // Only the channel count differs from the standard description, so the refusal can be put down
  // to it.
  VoiceBufferDescription stereo = kVoiceBufferDescription;
  stereo.format.channels = 2;
  std::unique_ptr<VoiceBuffer> voice;

  EXPECT_FALSE(device->CreateSoundBuffer(stereo, voice));
  EXPECT_EQ(voice, nullptr);
}

TEST(FallbackOutputTest, FallsBackWhenThePreferredOutputCannotOpenAndTriesItAgainNextTime) {
  auto preferred = std::make_unique<RecordingOutput>();
  // Keeps access to the output after its owner is moved away. The object itself does not move, so
  // the reference holds as long as the fallback output keeps it alive.
  RecordingOutput& recording = *preferred;
  // The rule is used up by the first open, which lets the second one through.
  recording.FailCall("OpenDefaultDevice", 1, "no sound server");
  const auto output = MakeFallbackOutput(std::move(preferred), MakeSilentOutput());
  SoundDevice device(*output);

  ASSERT_TRUE(device.Initialisesound());
  EXPECT_TRUE(device.SoundIsOff());
  EXPECT_THAT(recording.Described(), ElementsAre("OpenDefaultDevice FAILED"));

  ASSERT_TRUE(device.Initialisesound());
  EXPECT_FALSE(device.SoundIsOff());
  // Looks at the second entry alone, because a device that opens goes on to log further calls.
  EXPECT_EQ(recording.Described().at(1), "OpenDefaultDevice");
}

TEST(FallbackOutputTest, ReportsTheFallbacksFailure) {
  auto preferred = std::make_unique<RecordingOutput>();
  auto fallback = std::make_unique<RecordingOutput>();
  // The two messages differ, so the text alone shows whose failure was reported.
  preferred->FailCall("OpenDefaultDevice", 1, "no sound server");
  fallback->FailCall("OpenDefaultDevice", 1, "no fallback either");
  const auto output = MakeFallbackOutput(std::move(preferred), std::move(fallback));
  std::unique_ptr<AudioDevice> device;

  const Status status = output->OpenDefaultDevice(device);

  EXPECT_EQ(status.message(), "no fallback either");
  EXPECT_EQ(device, nullptr);
}

}  // namespace
}  // namespace vorix
