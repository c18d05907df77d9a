// The mixer of the outputs that mix their voices themselves: what each
// period holds, and that its two threads can work at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "audio/voice_mixer.h"

namespace vorix {
namespace {

constexpr std::int16_t kMax = std::numeric_limits<std::int16_t>::max();
constexpr std::int16_t kMin = std::numeric_limits<std::int16_t>::min();

VoiceMixer::Samples Samples(std::vector<std::int16_t> samples) {
  return std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
}

// The next frames, as the left channel; each frame's right channel must be
// the same.
std::vector<std::int16_t> MixFrames(VoiceMixer& mixer, std::size_t frames) {
  std::vector<std::int16_t> stereo(2 * frames, 99);
  mixer.Mix(stereo);
  std::vector<std::int16_t> left;
  for (std::size_t i = 0; i < frames; ++i) {
    EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]) << "frame " << i;
    left.push_back(stereo[2 * i]);
  }
  return left;
}

using Frames = std::vector<std::int16_t>;

TEST(VoiceMixerTest, SilenceWhenNothingSounds) {
  VoiceMixer mixer;
  EXPECT_EQ(MixFrames(mixer, 4), Frames(4, 0));
}

TEST(VoiceMixerTest, VoicesStartedTogetherAddUpFromTheSameFrameAndSaturate) {
  VoiceMixer mixer;
  const VoiceMixer::Start voices[] = {
      {1, Samples({1, kMax, kMin, 5, 7})},
      {2, Samples({10, 1, -1, -5})},
      {3, Samples({100, 0, -1})},
  };
  ASSERT_TRUE(mixer.StartTogether(voices));
  // A voice ends after its last sample; the others go on.
  EXPECT_EQ(MixFrames(mixer, 3), (Frames{111, kMax, kMin}));
  EXPECT_EQ(MixFrames(mixer, 3), (Frames{0, 7, 0}));
}

TEST(VoiceMixerTest, AVoiceStartedLaterBeginsAtTheNextPeriodWhileTheOtherGoesOn) {
  VoiceMixer mixer;
  const VoiceMixer::Start first{1, Samples({1, 2, 3, 4, 5, 6})};
  ASSERT_TRUE(mixer.StartTogether({&first, 1}));
  EXPECT_EQ(MixFrames(mixer, 2), (Frames{1, 2}));
  const VoiceMixer::Start second{2, Samples({10, 20})};
  ASSERT_TRUE(mixer.StartTogether({&second, 1}));
  EXPECT_EQ(MixFrames(mixer, 4), (Frames{13, 24, 5, 6}));
}

TEST(VoiceMixerTest, StartingASoundingVoiceAgainRestartsItWithItsNewSamples) {
  VoiceMixer mixer;
  const VoiceMixer::Start first{1, Samples({1, 2, 3, 4})};
  ASSERT_TRUE(mixer.StartTogether({&first, 1}));
  EXPECT_EQ(MixFrames(mixer, 2), (Frames{1, 2}));
  const VoiceMixer::Start again{1, Samples({7, 8, 9})};
  ASSERT_TRUE(mixer.StartTogether({&again, 1}));
  EXPECT_EQ(MixFrames(mixer, 4), (Frames{7, 8, 9, 0}));
}

TEST(VoiceMixerTest, StopSilencesOnlyThatVoice) {
  VoiceMixer mixer;
  const VoiceMixer::Start voices[] = {{1, Samples({1, 1, 1, 1})}, {2, Samples({10, 10, 10, 10})}};
  ASSERT_TRUE(mixer.StartTogether(voices));
  EXPECT_EQ(MixFrames(mixer, 1), (Frames{11}));
  mixer.Stop(2);
  mixer.Stop(7);  // not sounding: nothing happens
  EXPECT_EQ(MixFrames(mixer, 2), (Frames{1, 1}));
  mixer.Stop(1);
  EXPECT_EQ(MixFrames(mixer, 2), (Frames{0, 0}));
}

TEST(VoiceMixerTest, MoreVoicesThanItHoldsAreRefusedAndChangeNothing) {
  VoiceMixer mixer;
  std::vector<VoiceMixer::Start> voices;
  for (std::uint64_t voice = 1; voice <= VoiceMixer::kCapacity; ++voice) {
    voices.push_back({voice, Samples({1})});
  }
  ASSERT_TRUE(mixer.StartTogether(voices));
  const VoiceMixer::Start oneMore[] = {{1, Samples({2})}, {100, Samples({1000})}};
  const Status refused = mixer.StartTogether(oneMore);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.message(), "the sound output cannot play more than 8 voices at once");
  EXPECT_EQ(MixFrames(mixer, 2), (Frames{static_cast<std::int16_t>(VoiceMixer::kCapacity), 0}));
  // Room is made by voices stopped, not by voices that have ended.
  mixer.Stop(3);
  EXPECT_TRUE(mixer.StartTogether({&oneMore[1], 1}));
}

// Samples whose last owner lets go of them record whether that happened
// inside Mix, on the mixing thread, where freeing is not allowed.
class FreeingWatch {
 public:
  VoiceMixer::Samples Samples(std::vector<std::int16_t> samples) {
    ++made_;
    return {new const std::vector<std::int16_t>(std::move(samples)),
            [this](const std::vector<std::int16_t>* freed) {
              ++freed_;
              if (mixing_) ++freedWhileMixing_;
              delete freed;
            }};
  }
  void Mix(VoiceMixer& mixer, std::size_t frames) {
    std::vector<std::int16_t> stereo(2 * frames);
    mixing_ = true;
    mixer.Mix(stereo);
    mixing_ = false;
  }
  int made() const { return made_; }
  int freed() const { return freed_; }
  int freedWhileMixing() const { return freedWhileMixing_; }

 private:
  bool mixing_ = false;
  int made_ = 0;
  int freed_ = 0;
  int freedWhileMixing_ = 0;
};

// The program lets go of a voice's samples as soon as it starts it; the
// mixer must keep them until the mixing side no longer holds them, and then
// free them on the program's side. Every way a voice stops being mixed:
// stopped, started again, replaced in one call with another start, ended
// by itself, stopped before the mixing side took its start.
TEST(VoiceMixerTest, SamplesAreNeverFreedOnTheMixingThread) {
  FreeingWatch watch;
  // The starts, and with them the test's hold on the samples, end with the
  // call.
  const auto start = [](VoiceMixer& mixer, std::vector<VoiceMixer::Start> starts) {
    return mixer.StartTogether(starts);
  };
  {
    VoiceMixer mixer;
    for (int round = 0; round < 3; ++round) {
      ASSERT_TRUE(start(mixer, {{1, watch.Samples({1, 2, 3, 4})}, {2, watch.Samples({5, 6})}}));
      watch.Mix(mixer, 1);
      mixer.Stop(1);
      watch.Mix(mixer, 1);
      ASSERT_TRUE(start(mixer, {{2, watch.Samples({7, 8, 9})}}));  // started again
      watch.Mix(mixer, 1);
      ASSERT_TRUE(start(mixer, {{3, watch.Samples({1})}, {3, watch.Samples({2, 2})}}));
      watch.Mix(mixer, 4);  // voices 2 and 3 end by themselves
      ASSERT_TRUE(start(mixer, {{4, watch.Samples({1, 1})}}));
      mixer.Stop(4);  // before the mixing side took its start
      ASSERT_TRUE(start(mixer, {{2, watch.Samples({3})}, {3, watch.Samples({4})}}));
      watch.Mix(mixer, 2);
      mixer.Stop(2);
      mixer.Stop(3);
      watch.Mix(mixer, 2);
      mixer.Stop(99);  // a call of the program's after the mixing side took everything
    }
    EXPECT_EQ(watch.freedWhileMixing(), 0);
    EXPECT_GT(watch.freed(), 0);
  }
  EXPECT_EQ(watch.freed(), watch.made());  // the mixer keeps nothing beyond its life
  EXPECT_EQ(watch.freedWhileMixing(), 0);
}

// One thread mixes without pause while another starts and stops voices and
// lets go of their samples, as the program does; every period must hold
// whole notes only (every sample of a voice is its number), and the
// sanitizer build catches samples freed while they are mixed.
TEST(VoiceMixerTest, MixingGoesOnWhileVoicesAreStartedAndStopped) {
  VoiceMixer mixer;
  std::atomic<bool> done{false};
  std::atomic<int> badFrames{0};
  std::thread mixing([&] {
    std::vector<std::int16_t> period(std::size_t{2} * 64);
    while (!done.load()) {
      mixer.Mix(period);
      for (std::int16_t sample : period) {
        if (sample != 0 && sample != 1 && sample != 2 && sample != 3) ++badFrames;
      }
    }
  });
  for (int round = 0; round < 2000; ++round) {
    const VoiceMixer::Start voices[] = {{1, Samples(Frames(500, 1))}, {2, Samples(Frames(300, 2))}};
    ASSERT_TRUE(mixer.StartTogether(voices));
    if (round % 3 == 0) mixer.Stop(1);
    if (round % 5 == 0) mixer.Stop(2);
  }
  done = true;
  mixing.join();
  EXPECT_EQ(badFrames.load(), 0);
}

}  // namespace
}  // namespace vorix
