// Choosing the sound output by name, and the list `vorix --list-outputs`
// prints, over given lists of what OpenAL sees.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio/default_output.h"
#include "audio/silent_output.h"
#include "audio/sound_device.h"
#include "recording_output.h"

namespace vorix {
namespace {

using ::testing::HasSubstr;

const OpenAlOutputs kTwo{{"Built-in Audio Analog Stereo", "USB Headset"}, "USB Headset"};

TEST(OutputListTextTest, OneNameALineWithTheSystemsDefaultMarked) {
  const struct {
    OpenAlOutputs outputs;
    std::string text;
  } cases[] = {
      {kTwo, "Built-in Audio Analog Stereo\nUSB Headset  (the system's default)\n"},
      {{{"Null Output"}, ""}, "Null Output\n"},
      {{}, "OpenAL sees no sound output.\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(OutputListText(c.outputs), c.text);
}

TEST(ChooseOutputTest, AListedNameOrNoNameGivesAnOutput) {
  for (const char* name : {"USB Headset", "Built-in Audio Analog Stereo", ""}) {
    std::unique_ptr<AudioOutput> output;
    const Status chosen = ChooseOutput(name, kTwo, output);
    EXPECT_TRUE(chosen) << chosen.message();
    EXPECT_NE(output, nullptr) << name;
  }
}

TEST(ChooseOutputTest, AnUnknownNameIsRefusedWithTheNamesThereAre) {
  const struct {
    OpenAlOutputs outputs;
    std::string message;
  } cases[] = {
      {kTwo,
       "there is no sound output named \"usb headset\"; the sound outputs are \"Built-in Audio "
       "Analog Stereo\" and \"USB Headset\" (vorix --list-outputs lists them)"},
      {{{"A", "B", "C"}, "A"},
       "there is no sound output named \"usb headset\"; the sound outputs are \"A\", \"B\" and "
       "\"C\" (vorix --list-outputs lists them)"},
      {{}, "there is no sound output named \"usb headset\"; OpenAL sees no sound output"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<AudioOutput> output;
    EXPECT_EQ(ChooseOutput("usb headset", c.outputs, output).message(), c.message);
    EXPECT_EQ(output, nullptr);
  }
}

// The fallback's device keeps why the preferred output could not be opened.
TEST(FallbackOutputTest, TheStandInDeviceSaysWhyThePreferredOutputCouldNotBeOpened) {
  auto preferred = std::make_unique<RecordingOutput>();
  preferred->FailCall("OpenDefaultDevice", 1, "no sound server");
  const auto output = MakeFallbackOutput(std::move(preferred), MakeSilentOutput());
  SoundDevice device(*output);
  ASSERT_TRUE(device.Initialisesound());

  EXPECT_THAT(device.Connection().message(), HasSubstr("no sound server"));
}

}  // namespace
}  // namespace vorix
