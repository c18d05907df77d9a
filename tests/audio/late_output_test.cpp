// A sound server that is slow or does not answer: every call into the output
// waits on a gate the test opens, and the device's caller never waits past
// its limit; only work kept past the answer limit is a loss.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound_device.h"
#include "sound_rig.h"

namespace vorix {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// Holds the call it is put before until the test opens it.
class Gate {
 public:
  std::function<void()> Hold() {
    return [this] {
      std::unique_lock lock(mutex_);
      entered_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return open_; });
    };
  }
  // False when the call never came (only bounds a test that went wrong).
  bool WaitUntilEntered() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 60s, [this] { return entered_; });
  }
  void Open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool open_ = false;
};

// The program's sound device, whose waits are limited only from the call
// that is held on (a call that merely took long would go on without the
// output too), and which holds the output to be answering however long the
// gate is shut unless the test says otherwise; the gate is opened before the
// rig goes, so that no call is left waiting.
class LateOutputTest : public ::testing::Test {
 protected:
  LateOutputTest() {
    rig.device.LimitLateNotes(24h);
    rig.device.LimitAnswerTime(24h);
  }
  ~LateOutputTest() override {
    gate.Open();
    rig.device.WaitForOutput();
  }

  // Opens the gate and lets the device do what waited on it; the next
  // operation takes the device back.
  void Answer() {
    gate.Open();
    rig.device.WaitForOutput();
    rig.device.LimitWaits(std::nullopt);
    rig.device.WatchOutput();
  }

  // From now on the device waits for a call at most a millisecond.
  void LimitWaits() { rig.device.LimitWaits(1ms); }

  // Opens the device, then plays a note (its first samples `first`) whose
  // start waits on the gate, with waits limited and the answer limit given.
  void PlayANoteThatWaits(std::int16_t first, std::chrono::milliseconds answerLimit) {
    ASSERT_TRUE(rig.device.Initialisesound());
    ASSERT_TRUE(rig.device.TakeOutputChanges().empty());
    rig.output.BeforeCall("Play", 1, gate.Hold());
    FillNote(first);
    LimitWaits();
    rig.device.LimitAnswerTime(answerLimit);
    ASSERT_TRUE(rig.Play());
    ASSERT_TRUE(gate.WaitUntilEntered());
  }

  void FillNote(std::int16_t first) {
    for (auto& buffer : rig.sounds.sampleBuffers) {
      std::fill(buffer.begin(), buffer.end(), std::int16_t{0});
      buffer[0] = first;
    }
  }

  std::vector<std::string> CallsFrom(std::size_t first) const {
    const std::vector<std::string> log = rig.Log();
    return {log.begin() + static_cast<std::ptrdiff_t>(std::min(first, log.size())), log.end()};
  }

  Gate gate;
  SoundRig rig;
};

TEST_F(LateOutputTest, AnOpenThatDoesNotAnswerLeavesNotesMadeAndSavedAndTheLastOnePlaysOnceItDoes) {
  rig.output.BeforeCall("OpenDefaultDevice", 1, gate.Hold());
  LimitWaits();
  // A call not waited for to its end has waited as long as the output may.
  rig.device.LimitAnswerTime(1ms);
  // Returns while the open still waits: the gate is shut until Answer.
  ASSERT_TRUE(rig.device.Initialisesound());
  ASSERT_TRUE(gate.WaitUntilEntered());
  EXPECT_FALSE(rig.device.Answering());
  EXPECT_TRUE(rig.device.SoundIsOff());
  EXPECT_EQ(rig.device.Connection().message(), "the sound server does not answer");

  ASSERT_TRUE(rig.Generate());
  ASSERT_TRUE(rig.Save());
  ASSERT_NE(rig.device.Voice(0), nullptr);
  const std::vector<std::int16_t> made(rig.device.Voice(0)->Samples().begin(),
                                       rig.device.Voice(0)->Samples().end());
  EXPECT_TRUE(std::equal(made.begin(), made.begin() + rig.sounds.noteLength,
                         rig.sounds.sampleBuffers[0].begin()));
  EXPECT_TRUE(std::filesystem::exists(rig.folder.path() / "osc1.wav"));
  // Nothing reached the output but the open that waits.
  EXPECT_THAT(rig.Log(), ElementsAre("ShowTones", "EnableReplay"));
  EXPECT_TRUE(rig.device.TakeOutputChanges().empty()) << "a device never heard is not lost";

  Answer();

  EXPECT_TRUE(rig.device.Answering());
  EXPECT_FALSE(rig.device.SoundIsOff());
  EXPECT_EQ(rig.Log().back(), "Play v0") << "the note made meanwhile was not played";
  const auto voice = rig.device.Voice(0)->Samples();
  EXPECT_TRUE(std::equal(made.begin(), made.end(), voice.begin(), voice.end()))
      << "the device's voice does not hold the note made meanwhile";
  const std::vector<OutputChange> changes = rig.device.TakeOutputChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, OutputChange::Kind::Back);
}

TEST_F(LateOutputTest, ANoteThatWouldStartTooLateIsDroppedButItsSamplesStay) {
  rig.device.LimitLateNotes(0ms);
  ASSERT_TRUE(rig.device.Initialisesound());
  rig.output.BeforeCall("CreateSoundBuffer", 1, gate.Hold());
  LimitWaits();
  ASSERT_TRUE(rig.Generate());
  ASSERT_TRUE(gate.WaitUntilEntered());
  const std::size_t before = rig.Log().size();

  Answer();

  const std::vector<std::string> late = CallsFrom(before);
  EXPECT_EQ(std::count(late.begin(), late.end(), "Play v0"), 0) << "a stale note played";
  EXPECT_EQ(std::count(late.begin(), late.end(), "WriteBuffer v0 @0 +88200"), 1);
  EXPECT_TRUE(rig.device.Answering());
}

TEST_F(LateOutputTest, OfTheNotesAskedWhileTheOutputWaitsOnlyTheLastPlaysAndTheWaitIsALoss) {
  // It waits as long as the output may: it does not answer.
  ASSERT_NO_FATAL_FAILURE(PlayANoteThatWaits(100, 1ms));
  std::vector<OutputChange> changes = rig.device.TakeOutputChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, OutputChange::Kind::Lost);
  EXPECT_EQ(changes[0].reason, "the sound server does not answer");

  FillNote(200);
  ASSERT_TRUE(rig.Play());
  FillNote(300);
  ASSERT_TRUE(rig.Play());
  EXPECT_EQ(rig.device.Voice(0)->Samples()[0], 300) << "the caller's voices lag behind";
  ASSERT_TRUE(rig.device.StopVoices());
  FillNote(400);
  ASSERT_TRUE(rig.Play());
  const std::size_t before = rig.Log().size();

  Answer();

  // The start that waited ends, then the one note that is still wanted.
  const std::vector<std::string> late = CallsFrom(before);
  EXPECT_EQ(std::count(late.begin(), late.end(), "Play v0"), 2);
  EXPECT_EQ(rig.device.Voice(0)->Samples()[0], 400);
  changes = rig.device.TakeOutputChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, OutputChange::Kind::Back);
}

TEST_F(LateOutputTest, ANewDeviceAskedForWhileTheOutputWaitsIsOpenedOnceItAnswers) {
  ASSERT_TRUE(rig.device.Initialisesound());
  rig.output.BeforeCall("Stop", 1, gate.Hold());
  LimitWaits();
  ASSERT_TRUE(rig.device.StopVoices());
  ASSERT_TRUE(gate.WaitUntilEntered());
  ASSERT_TRUE(rig.device.Initialisesound());  // New's reopening, without a wait
  const std::size_t before = rig.Log().size();

  Answer();

  EXPECT_THAT(CallsFrom(before), ElementsAre("Stop v0", "Stop v1", "Stop v2", "OpenDefaultDevice",
                                             "SetCooperativeLevel", "CreateSoundBuffer v0",
                                             "Release v0", "CreateSoundBuffer v1", "Release v1",
                                             "CreateSoundBuffer v2", "Release v2"));
}

TEST_F(LateOutputTest, ACallSlowerThanTheWaitLimitIsNoLossAndTheNoteAskedMeanwhilePlays) {
  ASSERT_NO_FATAL_FAILURE(PlayANoteThatWaits(100, 24h));  // its start is slow
  FillNote(200);
  ASSERT_TRUE(rig.Play());
  rig.device.WatchOutput();

  EXPECT_TRUE(rig.device.Behind());
  EXPECT_TRUE(rig.device.Answering());
  EXPECT_FALSE(rig.device.SoundIsOff());
  EXPECT_TRUE(rig.device.Connection()) << rig.device.Connection().message();
  EXPECT_TRUE(rig.device.TakeOutputChanges().empty()) << "a slow call was told as a loss";
  const std::size_t before = rig.Log().size();

  Answer();

  const std::vector<std::string> late = CallsFrom(before);
  EXPECT_EQ(std::count(late.begin(), late.end(), "Play v0"), 2)
      << "the slow start and the note asked meanwhile";
  EXPECT_EQ(rig.device.Voice(0)->Samples()[0], 200);
  EXPECT_FALSE(rig.device.Behind());
  EXPECT_TRUE(rig.device.TakeOutputChanges().empty()) << "a return was told without a loss";
}

// How the device comes to look again at work that the output keeps waiting.
struct LookingAgain {
  const char* name;
  std::function<void(SoundRig&)> look;
};

class WorkKeptPastTheAnswerLimitTest : public LateOutputTest,
                                       public ::testing::WithParamInterface<LookingAgain> {};

TEST_P(WorkKeptPastTheAnswerLimitTest, IsToldLostOnceAndBackOnceItAnswers) {
  ASSERT_NO_FATAL_FAILURE(PlayANoteThatWaits(100, 2ms));
  // The gate stays shut: sooner or later the work has waited past the limit.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (rig.device.Answering() && std::chrono::steady_clock::now() < deadline) {
    GetParam().look(rig);
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_FALSE(rig.device.Answering()) << GetParam().name << " never looked again";
  EXPECT_TRUE(rig.device.SoundIsOff());
  EXPECT_EQ(rig.device.Connection().message(), "the sound server does not answer");
  GetParam().look(rig);
  std::vector<OutputChange> changes = rig.device.TakeOutputChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, OutputChange::Kind::Lost);
  EXPECT_EQ(changes[0].reason, "the sound server does not answer");

  Answer();

  EXPECT_TRUE(rig.device.Answering());
  EXPECT_FALSE(rig.device.SoundIsOff());
  changes = rig.device.TakeOutputChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, OutputChange::Kind::Back);
}

INSTANTIATE_TEST_SUITE_P(
    LookedAgainBy, WorkKeptPastTheAnswerLimitTest,
    ::testing::Values(LookingAgain{"TheWatch", [](SoundRig& rig) { rig.device.WatchOutput(); }},
                      LookingAgain{"ANote", [](SoundRig& rig) { ASSERT_TRUE(rig.Play()); }}),
    [](const ::testing::TestParamInfo<LookingAgain>& looked) { return looked.param.name; });

}  // namespace
}  // namespace vorix
