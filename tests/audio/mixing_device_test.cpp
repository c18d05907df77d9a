// The device of an output that mixes its voices itself (the PipeWire and
// the PulseAudio output's), on a stream that is only its mixer: voices made,
// started, stopped and destroyed as the sound device does, and the mixer's
// periods read back; and the output that opens such devices.
#include "audio/mixing_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/voice_mixer.h"

namespace vorix {
namespace {

using Frames = std::vector<std::int16_t>;

std::unique_ptr<VoiceBuffer> NewVoice(AudioDevice& device, const Frames& samples) {
  std::unique_ptr<VoiceBuffer> voice;
  EXPECT_TRUE(device.CreateSoundBuffer(kVoiceBufferDescription, voice));
  if (voice != nullptr) {
    EXPECT_TRUE(voice->WriteBuffer(0, samples));
  }
  return voice;
}

// The next frames of the stream's mixer, as the left channel.
Frames Mixed(MixingStream& stream, std::size_t frames) {
  std::vector<std::int16_t> stereo(2 * frames);
  stream.mixer().Mix(stereo);
  Frames left;
  for (std::size_t i = 0; i < frames; ++i) left.push_back(stereo[2 * i]);
  return left;
}

// The sound device makes three voices for every note and lets go of the
// last note's; a voice that kept sounding in the mixer after it was
// destroyed would leave no room after a few notes.
TEST(MixingDeviceTest, VoicesDestroyedLeaveRoomForTheNextNotes) {
  auto stream = std::make_shared<MixingStream>();
  const auto device = MakeMixingDevice(stream);
  for (int note = 0; note < 3 * static_cast<int>(VoiceMixer::kCapacity); ++note) {
    SCOPED_TRACE("note " + std::to_string(note));
    std::vector<std::unique_ptr<VoiceBuffer>> voices;
    voices.reserve(3);
    for (int osc = 0; osc < 3; ++osc) voices.push_back(NewVoice(*device, {1, 2, 3}));
    VoiceBuffer* const together[] = {voices[0].get(), voices[1].get(), voices[2].get()};
    ASSERT_TRUE(device->StartTogether(together));
    EXPECT_EQ(Mixed(*stream, 1), Frames{3});
    if (note % 2 == 0) {
      // A voice played on its own, replaced while it sounds.
      auto single = NewVoice(*device, {7});
      ASSERT_TRUE(single->Play());
    }
  }
}

TEST(MixingDeviceTest, VoicesStartedTogetherSoundFromTheSameFrameAsTheyWereWritten) {
  auto stream = std::make_shared<MixingStream>();
  const auto device = MakeMixingDevice(stream);
  auto first = NewVoice(*device, {1, 2, 3, 4});
  auto second = NewVoice(*device, {10, 20});
  VoiceBuffer* const together[] = {first.get(), second.get()};
  ASSERT_TRUE(device->StartTogether(together));
  // Written while it sounds: heard at its next playing.
  ASSERT_TRUE(first->WriteBuffer(0, Frames{100, 100, 100, 100}));
  EXPECT_EQ(Mixed(*stream, 3), (Frames{11, 22, 3}));
  ASSERT_TRUE(second->Stop());
  ASSERT_TRUE(first->Play());
  EXPECT_EQ(Mixed(*stream, 2), (Frames{100, 100}));
}

// After its stream was lost the sound device opens a new device; a voice of
// the old one handed to the new one must not sound on the new stream.
TEST(MixingDeviceTest, AVoiceOfAnotherStreamSoundsOnItsOwnStream) {
  auto oldStream = std::make_shared<MixingStream>();
  auto newStream = std::make_shared<MixingStream>();
  const auto oldDevice = MakeMixingDevice(oldStream);
  const auto newDevice = MakeMixingDevice(newStream);
  auto oldVoice = NewVoice(*oldDevice, {1, 1});
  auto newVoice = NewVoice(*newDevice, {10, 10});
  VoiceBuffer* const together[] = {newVoice.get(), oldVoice.get()};

  ASSERT_TRUE(newDevice->StartTogether(together));

  EXPECT_EQ(Mixed(*newStream, 3), (Frames{10, 10, 0}));
  EXPECT_EQ(Mixed(*oldStream, 3), (Frames{1, 1, 0}));
}

class TellingStream final : public MixingStream {
 public:
  Status Connection() const override { return Status::Error("PipeWire: the server went away"); }
  std::string TakeLatencyChange() override { return std::exchange(change_, ""); }

 private:
  std::string change_ = "it now buffers 512 frames (11.6 ms)";
};

TEST(MixingDeviceTest, TheDeviceSaysWhatItsStreamSays) {
  const auto plain = MakeMixingDevice(std::make_shared<MixingStream>());
  EXPECT_TRUE(plain->Connection());
  EXPECT_EQ(plain->TakeLatencyChange(), "");
  EXPECT_FALSE(plain->IsSilent());

  const auto device = MakeMixingDevice(std::make_shared<TellingStream>());
  EXPECT_EQ(device->Connection().message(), "PipeWire: the server went away");
  EXPECT_EQ(device->TakeLatencyChange(), "it now buffers 512 frames (11.6 ms)");
  EXPECT_EQ(device->TakeLatencyChange(), "");
}

// The sound device opens its output again when what it plays is not heard:
// every open is a stream of its own, and a stream that cannot open leaves
// no device.
TEST(MixingDeviceTest, TheOutputOpensAStreamForEveryDeviceAndPassesOnAFailure) {
  int opened = 0;
  bool failing = false;
  const auto output = MakeMixingOutput([&](std::shared_ptr<MixingStream>& stream) {
    if (failing) return Status::Error("cannot open the sound output: no sound server answered");
    ++opened;
    stream = std::make_shared<TellingStream>();
    return Status::Ok();
  });

  std::unique_ptr<AudioDevice> first;
  ASSERT_TRUE(output->OpenDefaultDevice(first));
  std::unique_ptr<AudioDevice> second;
  ASSERT_TRUE(output->OpenDefaultDevice(second));
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(first->TakeLatencyChange(), "it now buffers 512 frames (11.6 ms)");
  EXPECT_EQ(second->TakeLatencyChange(), "it now buffers 512 frames (11.6 ms)");

  failing = true;
  std::unique_ptr<AudioDevice> none;
  EXPECT_EQ(output->OpenDefaultDevice(none).message(),
            "cannot open the sound output: no sound server answered");
  EXPECT_EQ(none, nullptr);
}

TEST(MixingDeviceTest, OnlyTheVoiceFormatIsMade) {
  const auto device = MakeMixingDevice(std::make_shared<MixingStream>());
  VoiceBufferDescription stereo = kVoiceBufferDescription;
  stereo.format.channels = 2;
  std::unique_ptr<VoiceBuffer> voice;
  EXPECT_FALSE(device->CreateSoundBuffer(stereo, voice));
  EXPECT_EQ(voice, nullptr);
}

}  // namespace
}  // namespace vorix
