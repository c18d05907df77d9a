// A failed call into the output ends the operation at that call: nothing after
// it runs, nothing is retried, and the failure's message comes back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "sound_rig.h"

namespace vorix {
namespace {

using ::testing::ElementsAreArray;

// One entry point under test. Calls made by setUp are cleared from the log, so only those made by
// run are counted and failed.
struct Operation {
  const char* name;
  std::function<void(SoundRig&)> setUp;
  std::function<Status(SoundRig&)> run;
};

// Returns void because ASSERT_TRUE leaves the function with a plain return; a failure here ends
// this helper, not its caller.
void Initialised(SoundRig& rig) {
  ASSERT_TRUE(rig.device.Initialisesound());
}
void NoteMade(SoundRig& rig) {
  rig.SwitchOn({0, 1, 2});
  ASSERT_TRUE(rig.device.Initialisesound());
  ASSERT_TRUE(rig.Generate());
}

const Operation kOperations[] = {
    {"Initialisesound", [](SoundRig&) {},
     [](SoundRig& rig) { return rig.device.Initialisesound(); }},
    {"InitialisesoundAgain", NoteMade, [](SoundRig& rig) { return rig.device.Initialisesound(); }},
    {"Generatesound",
     [](SoundRig& rig) {
       rig.SwitchOn({0, 1, 2});
       Initialised(rig);
     },
     [](SoundRig& rig) { return rig.Generate(); }},
    {"Playsound", NoteMade, [](SoundRig& rig) { return rig.Play(); }},
    {"Savesound", NoteMade, [](SoundRig& rig) { return rig.Save(); }},
    {"StopVoices", NoteMade, [](SoundRig& rig) { return rig.device.StopVoices(); }},
};

// The log a run should leave when its nth call fails: the clean run's log up
// to that call, which is marked failed, and nothing after it.
std::vector<std::string> CutAtCall(std::vector<RecordedCall> clean, int nth) {
  std::vector<std::string> expected;
  for (RecordedCall& call : clean) {
    // The && counts down only for entries that are calls; other entries are copied without using
    // up nth. With a call, a non-call and a call, nth 2 keeps all three and marks the last as
    // failed. An nth beyond the last call returns the full log.
    if (call.isCall && --nth == 0) {
      call.failed = true;
      expected.push_back(Describe(call));
      break;
    }
    expected.push_back(Describe(call));
  }
  return expected;
}

TEST(CallFailureTest, AFailureAtAnyCallEndsTheOperationThere) {
  for (const Operation& operation : kOperations) {
    SCOPED_TRACE(operation.name);
    std::vector<RecordedCall> clean;
    {
      SoundRig rig;
      operation.setUp(rig);
      rig.output.ClearCalls();
      ASSERT_TRUE(operation.run(rig));
      clean = rig.output.Calls();
    }
    const auto calls = std::count_if(clean.begin(), clean.end(),
                                     [](const RecordedCall& call) { return call.isCall; });
    // Without a call to fail, the loop below would not run and the test would pass without
    // checking anything.
    ASSERT_GT(calls, 0);

    for (int nth = 1; nth <= calls; ++nth) {
      SCOPED_TRACE("failing call " + std::to_string(nth));
      // A fresh rig for each nth keeps the state left by one failure out of the next run.
      SoundRig rig;
      operation.setUp(rig);
      rig.output.ClearCalls();
      // Armed after setUp and the clearing, so that nth matches the position in the clean run's
      // log.
      rig.output.FailCall("", nth, "injected failure");

      const Status status = operation.run(rig);

      EXPECT_FALSE(status);
      EXPECT_EQ(status.message(), "injected failure");
      EXPECT_THAT(rig.Log(), ElementsAreArray(CutAtCall(clean, nth)));
    }
  }
}

// A note whose voices could not be made is not computed at all.
class FailedVoiceCreationTest : public ::testing::TestWithParam<int> {};

TEST_P(FailedVoiceCreationTest, LeavesTheNoteStateAndTheViewUntouched) {
  SoundRig rig;
  rig.patch.tone = 440;
  ASSERT_TRUE(rig.device.Initialisesound());
  // A known fill makes any rendered sample visible in the comparison with the copy taken next.
  for (auto& buffer : rig.sounds.sampleBuffers) buffer.fill(123);
  const Sounds before = rig.sounds;
  const ModFactors factorsBefore = rig.factors;
  rig.output.ClearCalls();
  rig.output.FailCall("CreateSoundBuffer", GetParam(), "no voice");

  EXPECT_FALSE(rig.Generate());

  EXPECT_EQ(rig.sounds.sampleBuffers, before.sampleBuffers);
  EXPECT_EQ(rig.sounds.tones, before.tones);
  // The random state is compared too, since rendering must not have started and drawn from it.
  EXPECT_EQ(rig.sounds.random, before.random);
  EXPECT_EQ(rig.factors, factorsBefore);
  EXPECT_EQ(rig.view.progressReports, 0);
  // Voices before the failing one may already be renewed, which logs a creation and the release of
  // the old voice; an entry of another kind means the command went on.
  for (const std::string& entry : rig.Log()) {
    EXPECT_TRUE(entry.starts_with("CreateSoundBuffer") || entry.starts_with("Release")) << entry;
  }
}

// The parameter picks which of the three creations fails, so the later cases fail after earlier
// voices were made.
INSTANTIATE_TEST_SUITE_P(EachVoice, FailedVoiceCreationTest, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace vorix
