/*
 * Checks which calls the sound device makes on its output, in what order, and what they leave in
 * the voices. Tests built on SoundRig compare the recording output's log of short strings; where a
 * test needs an opened device first, it clears that log after the set-up, so that only the
 * operation under test shows. The tests of starting voices use GroupingOutput instead, which keeps
 * one list of voice numbers for each StartTogether call.
 */
#include "audio/sound_device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/memory_voice_buffer.h"
#include "sound_rig.h"

namespace vorix {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

// An empty voice counts as silent too, so a voice's length needs a check of its own.
bool AllSilent(const VoiceBuffer& voice) {
  const auto samples = voice.Samples();
  return std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; });
}

TEST(InitialisesoundTest, OpensTheDeviceThenMakesThreeSilentVoicesFromTheDescription) {
  SoundRig rig;
  ASSERT_TRUE(rig.device.Initialisesound());

  EXPECT_THAT(rig.Log(),
              ElementsAre("OpenDefaultDevice", "SetCooperativeLevel", "CreateSoundBuffer v0",
                          "CreateSoundBuffer v1", "CreateSoundBuffer v2"));
  // The short strings compared above hold only the call's name and voice, so the descriptions are
  // checked on the recorded calls themselves. A creation without a description ends the test
  // before it is dereferenced.
  for (const RecordedCall& call : rig.output.Calls()) {
    if (call.name != "CreateSoundBuffer") continue;
    ASSERT_TRUE(call.description.has_value());
    EXPECT_TRUE(CheckVoiceBufferDescription(*call.description)) << Describe(call);
  }
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    ASSERT_NE(rig.device.Voice(osc), nullptr);
    EXPECT_EQ(rig.device.Voice(osc)->Samples().size(), 44100u);
    EXPECT_TRUE(AllSilent(*rig.device.Voice(osc))) << "voice " << osc;
  }
  EXPECT_FALSE(rig.device.SoundIsOff());
}

TEST(InitialisesoundTest, AgainReplacesTheDeviceAndEveryVoice) {
  SoundRig rig;
  ASSERT_TRUE(rig.device.Initialisesound());
  // Puts a note in the old voices, so that the silence checked at the end tells new buffers from
  // old ones. It comes before ClearCalls because its own calls would otherwise stand in the
  // compared log.
  ASSERT_TRUE(rig.Generate());
  rig.output.ClearCalls();

  ASSERT_TRUE(rig.device.Initialisesound());

  // Each slot releases its old voice as soon as the new one stands in it.
  EXPECT_THAT(rig.Log(), ElementsAre("OpenDefaultDevice", "SetCooperativeLevel",
                                     "CreateSoundBuffer v0", "Release v0", "CreateSoundBuffer v1",
                                     "Release v1", "CreateSoundBuffer v2", "Release v2"));
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    EXPECT_TRUE(AllSilent(*rig.device.Voice(osc))) << "voice " << osc;
  }
}

TEST(FillVoiceBuffersTest, RefusesANoteLongerThanTheVoicesAndWritesNothing) {
  SoundRig rig;
  ASSERT_TRUE(rig.device.Initialisesound());
  rig.output.ClearCalls();
  // One sample more than the 44100 a voice holds, the smallest length that must be refused. The
  // empty log then shows that the refusal comes before the first write, so no voice is left partly
  // changed.
  rig.sounds.noteLength = 44101;
  EXPECT_FALSE(rig.device.FillVoiceBuffers(rig.sounds));
  EXPECT_THAT(rig.Log(), ::testing::IsEmpty());
}

TEST(StopVoicesTest, StopsVoicesZeroOneTwoWhateverIsSwitchedOn) {
  SoundRig rig;
  // Sets all three switches to 0. StopVoices takes no patch, so its three stops must appear all
  // the same.
  rig.SwitchOn({});
  ASSERT_TRUE(rig.device.Initialisesound());
  rig.output.ClearCalls();

  ASSERT_TRUE(rig.device.StopVoices());

  EXPECT_THAT(rig.Log(), ElementsAre("Stop v0", "Stop v1", "Stop v2"));
}

TEST(SoundDeviceTest, WithoutAnOpenDeviceEveryOperationFailsWithoutCallingTheOutput) {
  SoundRig rig;
  // On an open device PlaySwitchedOn succeeds when nothing is switched on, so all three are
  // switched on here to give it voices it would have to start.
  rig.SwitchOn({0, 1, 2});

  EXPECT_FALSE(rig.device.RenewVoiceBuffers());
  EXPECT_FALSE(rig.device.FillVoiceBuffers(rig.sounds));
  EXPECT_FALSE(rig.device.StopVoices());
  EXPECT_FALSE(rig.device.PlaySwitchedOn(rig.patch));
  EXPECT_FALSE(rig.device.SaveSwitchedOn(rig.patch, rig.folder.path()));

  EXPECT_THAT(rig.Log(), ::testing::IsEmpty());
  EXPECT_THAT(rig.folder.Entries(), ::testing::IsEmpty());
}

// The note length's two ends: the whole buffer, and the shortest note.
class FillVoiceBuffersTest : public ::testing::TestWithParam<int> {};

TEST_P(FillVoiceBuffersTest, WritesTheFirstNoteLengthSamplesOfEachSampleBuffer) {
  const int length = GetParam();
  SoundRig rig;
  ASSERT_TRUE(rig.device.Initialisesound());
  rig.sounds.noteLength = length;
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    for (int i = 0; i < kSampleBufferLength; ++i) {
      // Gives voice 0 the values 1000 to 1999, voice 1 2000 to 2999 and voice 2 3000 to 3999;
      // sample 1234 of voice 1 is 2000 + 234 = 2234. No value is 0 or shared between voices, so
      // swapped buffers and samples written past the note both show.
      rig.sounds.sampleBuffers[osc][i] = static_cast<std::int16_t>(1000 * (osc + 1) + i % 1000);
    }
  }
  rig.output.ClearCalls();

  ASSERT_TRUE(rig.device.FillVoiceBuffers(rig.sounds));

  // The log counts bytes, two to a sample: a length of 100 is logged as "@0 +200", and 44100 as
  // "@0 +88200".
  const std::string write = "@0 +" + std::to_string(2 * length);
  EXPECT_THAT(rig.Log(), ElementsAre("WriteBuffer v0 " + write, "WriteBuffer v1 " + write,
                                     "WriteBuffer v2 " + write));
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    const auto voice = rig.device.Voice(osc)->Samples();
    const auto& source = rig.sounds.sampleBuffers[osc];
    EXPECT_TRUE(std::equal(voice.begin(), voice.begin() + length, source.begin()))
        << "voice " << osc;
    // For a length of 100 this covers the 44000 samples after the note; for 44100 the range is
    // empty and the check holds trivially.
    EXPECT_THAT(std::vector<std::int16_t>(voice.begin() + length, voice.end()), Each(0))
        << "voice " << osc;
  }
}

INSTANTIATE_TEST_SUITE_P(NoteLengths, FillVoiceBuffersTest, ::testing::Values(44100, 100));

// A device that starts voices only together, noting each group it was given,
// so that voices started one by one show.
class GroupingOutput final : public AudioOutput {
 public:
  class Voice final : public MemoryVoiceBuffer {
   public:
    explicit Voice(int oscillator) : index(oscillator) {}
    Status Play() override {
      // Records the failure without ending the test, and Ok lets the device carry on, so each
      // voice started on its own is reported.
      ADD_FAILURE() << "voice " << index << " was started on its own";
      return Status::Ok();
    }
    Status Stop() override { return Status::Ok(); }
    const int index;
  };

  Status OpenDefaultDevice(std::unique_ptr<AudioDevice>& device) override {
    // The device gets a reference to this output's list, so the groups can still be read whatever
    // becomes of the device, but the output must outlive it. The tests declare the output first,
    // so it is destroyed last.
    device = std::make_unique<Device>(groups);
    return Status::Ok();
  }

  std::vector<std::vector<int>> groups;

 private:
  class Device final : public AudioDevice {
   public:
    explicit Device(std::vector<std::vector<int>>& groups) : groups_(groups) {}
    Status SetCooperativeLevel() override { return Status::Ok(); }
    Status CreateSoundBuffer(const VoiceBufferDescription&,
                             std::unique_ptr<VoiceBuffer>& buffer) override {
      // Numbers the voices by order of creation and starts again at 0 after each full set, so
      // voices made by a second opening of the same device would carry the same numbers.
      buffer = std::make_unique<Voice>(created_++ % kOscillatorCount);
      return Status::Ok();
    }
    Status StartTogether(std::span<VoiceBuffer* const> voices) override {
      // The group is added before its voices are looked at, so even a call with no voices leaves
      // an entry. That lets an empty list prove that StartTogether was not called at all.
      std::vector<int>& group = groups_.emplace_back();
      for (VoiceBuffer* voice : voices) group.push_back(dynamic_cast<Voice&>(*voice).index);
      return Status::Ok();
    }

   private:
    std::vector<std::vector<int>>& groups_;
    int created_ = 0;
  };
};

TEST(PlaySwitchedOnTest, StartsTheSwitchedOnVoicesInOneCallInOscillatorOrder) {
  const std::vector<std::pair<std::vector<int>, std::vector<int>>> cases = {
      {{0, 1, 2}, {0, 1, 2}}, {{1, 2}, {1, 2}}, {{0, 2}, {0, 2}}, {{1}, {1}}};
  for (const auto& [on, started] : cases) {
    GroupingOutput output;
    SoundDevice device(output);
    Patch patch;
    patch.oscOn = {0, 0, 0};
    for (int osc : on) patch.oscOn[osc] = 1;
    ASSERT_TRUE(device.Initialisesound());

    ASSERT_TRUE(device.PlaySwitchedOn(patch));

    // Exactly one group must be there: with voices 0 and 2 on, a single {0, 2} passes, while {0}
    // and {2} from two calls fail.
    EXPECT_THAT(output.groups, ElementsAre(started)) << on.size() << " switched on";
  }
}

TEST(PlaySwitchedOnTest, WithNothingSwitchedOnNothingIsStarted) {
  GroupingOutput output;
  SoundDevice device(output);
  Patch patch;
  patch.oscOn = {0, 0, 0};
  ASSERT_TRUE(device.Initialisesound());
  ASSERT_TRUE(device.PlaySwitchedOn(patch));
  EXPECT_THAT(output.groups, ::testing::IsEmpty());
}

}  // namespace
}  // namespace vorix
