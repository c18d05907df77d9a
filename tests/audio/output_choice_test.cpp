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

// The default output tries PipeWire, then OpenAL: the first that opens plays,
// and when none does, the last one's reason is the one told.
TEST(FirstOpeningOutputTest, OpensOnTheFirstThatOpensOrFailsWithTheLastReason) {
  const struct {
    const char* firstFails;   // null: opens
    const char* secondFails;  // null: opens
    int opensOn;              // 1 or 2; 0: none opens
    const char* reason;
  } cases[] = {
      {nullptr, nullptr, 1, ""},
      {"no PipeWire", nullptr, 2, ""},
      {"no PipeWire", "no PulseAudio", 0, "no PulseAudio"},
  };
  for (const auto& c : cases) {
    auto first = std::make_unique<RecordingOutput>();
    auto second = std::make_unique<RecordingOutput>();
    if (c.firstFails != nullptr) first->FailCall("OpenDefaultDevice", 1, c.firstFails);
    if (c.secondFails != nullptr) second->FailCall("OpenDefaultDevice", 1, c.secondFails);
    RecordingOutput& firstLog = *first;
    RecordingOutput& secondLog = *second;
    std::vector<std::unique_ptr<AudioOutput>> outputs;
    outputs.push_back(std::move(first));
    outputs.push_back(std::move(second));
    const auto output = MakeFirstOpeningOutput(std::move(outputs));

    std::unique_ptr<AudioDevice> device;
    const Status opened = output->OpenDefaultDevice(device);
    EXPECT_EQ(static_cast<bool>(opened), c.opensOn != 0) << c.opensOn;
    EXPECT_EQ(opened.message(), c.reason);
    // The second is not tried once the first has opened.
    EXPECT_EQ(firstLog.Calls().size(), 1u);
    EXPECT_EQ(secondLog.Calls().size(), c.firstFails != nullptr ? 1u : 0u);
  }
}

}  // namespace
}  // namespace vorix
