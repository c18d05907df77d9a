// An output chosen because a better one did not open is not kept for good:
// the better one is tried again, on the backoff where one is given, and
// taken once it opens, at the next note or by the watch.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "audio/default_output.h"
#include "audio/retry_backoff.h"
#include "audio/silent_output.h"
#include "audio/sound_device.h"
#include "recording_output.h"
#include "session/note_commands.h"
#include "session/program_view.h"

namespace vorix {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kStall = "no sound server answered in time";

int Opens(const RecordingOutput& output) {
  return static_cast<int>(
      std::count_if(output.Calls().begin(), output.Calls().end(),
                    [](const RecordedCall& call) { return call.name == "OpenDefaultDevice"; }));
}

// The serial of the voice that the last Play of the output started; -1 when
// none was.
int LastPlayed(const RecordingOutput& output) {
  int serial = -1;
  for (const RecordedCall& call : output.Calls()) {
    if (call.name == "Play") serial = call.serial;
  }
  return serial;
}

// A clock and desktop of the test's own for the backoffs it makes.
struct TestDesktop {
  RetryBackoff::Clock::time_point now{};
  std::string outputs = "no server\n";

  std::unique_ptr<RetryBackoff> Backoff() {
    return std::make_unique<RetryBackoff>(RetryBackoff::Sources{
        .now = [this] { return now; }, .outputs = [this] { return outputs; }});
  }
};

// The preferred output (the program's own stream) whose server did not
// answer at the first open, and a lesser one (OpenAL) that opened instead.
struct TwoOutputs {
  explicit TwoOutputs(std::unique_ptr<RetryBackoff> backoff = nullptr) {
    auto ownStream = std::make_unique<RecordingOutput>();
    auto openAl = std::make_unique<RecordingOutput>();
    preferred = ownStream.get();
    lesser = openAl.get();
    preferred->FailCall("OpenDefaultDevice", 1, kStall);
    std::vector<std::unique_ptr<AudioOutput>> outputs;
    outputs.push_back(std::move(ownStream));
    outputs.push_back(std::move(openAl));
    output = MakeFirstOpeningOutput(std::move(outputs), std::move(backoff));
  }

  RecordingOutput* preferred = nullptr;
  RecordingOutput* lesser = nullptr;
  std::unique_ptr<AudioOutput> output;
};

struct NoteRig {
  explicit NoteRig(AudioOutput& output) : device(output) {
    sounds.noteLength = 1000;
    patch.noteLength = 1000;
  }
  Status Generate() { return Generatesound(patch, sounds, factors, device, view); }

  SoundDevice device;
  NoProgramView view;
  Patch patch;
  Sounds sounds;
  ModFactors factors;
};

TEST(BetterOutputTest, TheNoteAfterThePreferredServerAnswersAgainPlaysOnIt) {
  TwoOutputs two;
  NoteRig rig(*two.output);
  ASSERT_TRUE(rig.device.Initialisesound());
  ASSERT_EQ(Opens(*two.lesser), 1) << "the lesser output did not stand in";

  ASSERT_TRUE(rig.Generate());

  EXPECT_EQ(Opens(*two.preferred), 2);
  EXPECT_NE(LastPlayed(*two.preferred), -1) << "the note did not play on the preferred output";
  EXPECT_EQ(LastPlayed(*two.lesser), -1);
  EXPECT_TRUE(rig.device.Connection());
  EXPECT_THAT(rig.device.TakeOutputChanges(), IsEmpty()) << "heard before and after";

  // On the best output, nothing better is looked for.
  ASSERT_TRUE(rig.Generate());
  EXPECT_EQ(Opens(*two.preferred), 2);
  EXPECT_EQ(Opens(*two.lesser), 1);
}

// With no note played, nothing can be cut: the watch takes the better output
// as soon as it opens.
TEST(BetterOutputTest, TheWatchTakesThePreferredOutputWithoutANote) {
  TwoOutputs two;
  NoteRig rig(*two.output);
  ASSERT_TRUE(rig.device.Initialisesound());

  rig.device.WatchOutput();

  EXPECT_EQ(Opens(*two.preferred), 2);
  const std::vector<std::string> log = two.preferred->Described();
  EXPECT_THAT(log,
              ElementsAre("OpenDefaultDevice FAILED", "OpenDefaultDevice", "SetCooperativeLevel",
                          "CreateSoundBuffer v0", "CreateSoundBuffer v1", "CreateSoundBuffer v2"));
  // The lesser output's voices went with it.
  EXPECT_EQ(std::count_if(two.lesser->Calls().begin(), two.lesser->Calls().end(),
                          [](const RecordedCall& call) { return call.name == "Release"; }),
            3);
}

// A note may still sound on the lesser output for a while after it started:
// the watch changes the output only after that, so that no note is cut.
TEST(BetterOutputTest, TheWatchLeavesTheLesserOutputWhileANoteMayStillSound) {
  TwoOutputs two;
  two.preferred->FailCall("OpenDefaultDevice", 2, kStall);  // at the note
  NoteRig rig(*two.output);
  std::chrono::steady_clock::time_point now{};
  rig.device.UseNoteClock([&now] { return now; });
  ASSERT_TRUE(rig.device.Initialisesound());
  ASSERT_TRUE(rig.Generate());
  ASSERT_NE(LastPlayed(*two.lesser), -1);
  ASSERT_EQ(Opens(*two.preferred), 2);

  rig.device.WatchOutput();
  now += kNoteSoundsAtMost - 1ms;
  rig.device.WatchOutput();
  EXPECT_EQ(Opens(*two.preferred), 2) << "the watch changed the output under a note";

  now += 1ms;
  rig.device.WatchOutput();
  EXPECT_EQ(Opens(*two.preferred), 3);
  EXPECT_EQ(two.preferred->Described().back(), "CreateSoundBuffer v2");
}

// The better outputs are tried when the backoff says, never the one in use
// again (it plays), and the one found is kept.
TEST(BetterOutputTest, OnABackoffOnlyTheOutputsBeforeTheOneInUseAreTried) {
  TestDesktop desktop;
  TwoOutputs two(desktop.Backoff());
  two.preferred->FailCall("OpenDefaultDevice", 2, kStall);
  std::unique_ptr<AudioDevice> device;
  ASSERT_TRUE(two.output->OpenDefaultDevice(device));
  std::unique_ptr<AudioDevice> better;

  const struct {
    std::chrono::milliseconds after;  // since the step before
    int preferredOpens;               // so far
    bool opens;
  } steps[] = {
      {0ms, 1, false},                     // the wait after the failure has not passed
      {499ms, 1, false}, {1ms, 2, false},  // tried, and it fails again: the wait doubles
      {999ms, 2, false}, {1ms, 3, true},   // tried, and it opens
      {10s, 3, false},                     // the best is in use: nothing better to try
  };
  for (const auto& step : steps) {
    desktop.now += step.after;
    two.output->OpenBetterDevice(better);
    EXPECT_EQ(better != nullptr, step.opens) << step.after.count();
    EXPECT_EQ(Opens(*two.preferred), step.preferredOpens) << step.after.count();
    EXPECT_EQ(Opens(*two.lesser), 1) << "the output in use was opened again";
  }
}

// Without any output, each note does not try them all again (on a machine
// without a sound card, OpenAL's probe each time), but only on the backoff
// or when the desktop's outputs change.
TEST(BetterOutputTest, WithoutAnyOutputNotesTryAgainOnlyOnTheBackoffOrWhenTheOutputsChange) {
  TestDesktop desktop;
  auto server = std::make_unique<RecordingOutput>();
  RecordingOutput& recording = *server;
  recording.LoseServer(kStall);
  const auto output = MakeFallbackOutput(std::move(server), MakeSilentOutput(), desktop.Backoff());
  NoteRig rig(*output);
  ASSERT_TRUE(rig.device.Initialisesound());
  ASSERT_TRUE(rig.device.SoundIsOff());

  for (int note = 0; note < 4; ++note) ASSERT_TRUE(rig.Generate());
  EXPECT_EQ(Opens(recording), 1);

  desktop.now += RetryBackoff::kFirstWait;
  for (int note = 0; note < 4; ++note) ASSERT_TRUE(rig.Generate());
  EXPECT_EQ(Opens(recording), 2);

  // A server starts: its socket appears, and the next note finds it.
  recording.BringServerBack();
  desktop.outputs = "a server\n";
  ASSERT_TRUE(rig.Generate());
  EXPECT_EQ(Opens(recording), 3);
  EXPECT_FALSE(rig.device.SoundIsOff());
  EXPECT_NE(LastPlayed(recording), -1);
  const std::vector<OutputChange> changes = rig.device.TakeOutputChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, OutputChange::Kind::Back);
}

}  // namespace
}  // namespace vorix
