// The keeper over a fake MIDI system: inputs that come later or come back
// are connected on the keeper's thread, and a lost system is told once, then
// opened again and told back. Each test waits for the calls it needs.

#include "midi/midi_keeper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "fake_midi_system.h"
#include "keeper_log.h"

namespace vorix {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Calls = std::vector<std::string>;

// The whole call must match, so a longer call that merely begins with the same words is not
// counted.
std::size_t Count(const Calls& calls, const std::string& call) {
  return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

// The keeper takes the fake system over, and system is a plain pointer kept beside it, good only
// until keeper.reset(); after a reset the tests read heard alone. heard is declared before keeper,
// so it is destroyed after the keeper that was given its hooks.
struct KeeperRig {
  explicit KeeperRig(std::vector<std::string> inputs,
                     std::optional<std::string> only = std::nullopt) {
    auto owned = std::make_unique<FakeMidiSystem>(std::move(inputs));
    system = owned.get();
    keeper = std::make_unique<MidiKeeper>(std::move(owned), std::move(only), MidiReceiver{},
                                          heard.Hooks());
  }
  KeeperLog heard;
  FakeMidiSystem* system = nullptr;
  std::unique_ptr<MidiKeeper> keeper;
};

TEST(MidiKeeper, InputsThatComeLaterOrComeBackAreConnected) {
  KeeperRig rig({"a:in"});
  const MidiConnections started = rig.keeper->Start();
  EXPECT_THAT(started.connected, ElementsAre("a:in"));
  EXPECT_THAT(started.problems, IsEmpty());

  rig.system->Add("b:in");
  ASSERT_TRUE(rig.system->WaitForCalls([](const Calls& calls) {
    return Count(calls, "connect b:in") == 1;
  })) << ::testing::PrintToString(rig.system->calls());
  rig.system->Remove("a:in");
  rig.system->Add("a:in");
  // Start() made the first connection of a:in, so a count of 2 shows that the input was connected
  // anew after it came back.
  ASSERT_TRUE(rig.system->WaitForCalls([](const Calls& calls) {
    return Count(calls, "connect a:in") == 2;
  })) << ::testing::PrintToString(rig.system->calls());
}

TEST(MidiKeeper, TheNamedInputIsConnectedWhenItAppearsAndNoOther) {
  KeeperRig rig({"x:in"}, "Synth 2");
  const MidiConnections started = rig.keeper->Start();
  EXPECT_THAT(started.problems,
              ElementsAre("there is no MIDI input named \"Synth 2\" (vorix --list-midi lists "
                          "them); it is connected when it appears"));
  // y:in is added before the named input, so a wrong connection to it should already be in the
  // list when the wait ends. The exact list below rules out x:in as well.
  rig.system->Add("y:in");
  rig.system->Add("Synth 2:out");
  ASSERT_TRUE(rig.system->WaitForCalls(
      [](const Calls& calls) { return Count(calls, "connect Synth 2:out") == 1; }));
  EXPECT_THAT(rig.system->calls(), ElementsAre("open", "connect Synth 2:out"));
  // The problem of the start was told there, and is not told again.
  rig.keeper.reset();
  EXPECT_THAT(rig.heard.lines(), IsEmpty());
}

TEST(MidiKeeper, AProblemIsSaidOnceWhileItLasts) {
  KeeperRig rig({"a:in"});
  // The failure is set before Start(), so it already holds when b:in appears.
  rig.system->Fail("connect b:in", "it is busy");
  rig.keeper->Start();
  rig.system->Add("b:in");
  rig.system->Add("c:in");
  ASSERT_TRUE(rig.system->WaitForCalls(
      [](const Calls& calls) { return Count(calls, "connect c:in") == 1; }));
  // d:in is added only once c:in is connected, which gives the keeper another change to handle
  // while b:in still fails. Telling the problem again would add a second line.
  rig.system->Add("d:in");
  ASSERT_TRUE(rig.system->WaitForCalls(
      [](const Calls& calls) { return Count(calls, "connect d:in") == 1; }));
  // The keeper is destroyed before the lines are read, so it can add nothing after the check.
  rig.keeper.reset();
  EXPECT_THAT(rig.heard.lines(),
              ElementsAre("the MIDI input \"b:in\" could not be connected: it is busy"));
}

TEST(MidiKeeper, ALostSystemIsToldOnceThenOpenedAgainAndItsInputsConnected) {
  KeeperRig rig({"a:in", "b:in"});
  rig.keeper->Start();
  rig.system->Lose(3);
  EXPECT_THAT(rig.heard.WaitForNews(2), ElementsAre("lost fake the server ended", "back fake"));
  // The news of the return does not prove that the inputs are connected again, so that is awaited
  // separately.
  ASSERT_TRUE(rig.system->WaitForCalls([](const Calls& calls) {
    return Count(calls, "connect a:in") == 2 && Count(calls, "connect b:in") == 2;
  }));
  // Lose(3) leads to 4 reopen calls, yet the news above holds one loss and one return: the retries
  // between them are not told.
  EXPECT_EQ(Count(rig.system->calls(), "reopen"), 4U);

  // A second loss after the return is a loss of its own.
  rig.system->Lose(0);
  // The news accumulates, so the 4 entries are the first pair followed by the second.
  EXPECT_THAT(rig.heard.WaitForNews(4), ElementsAre("lost fake the server ended", "back fake",
                                                    "lost fake the server ended", "back fake"));
  rig.keeper.reset();
  EXPECT_THAT(rig.heard.lines(), IsEmpty());
}

// A system can tell of its loss again before it is back (JACK's shutdown
// notice and a failed look); and a loss can come while the keeper opens it
// again, when the new client is lost at once. The reopening is held each
// time until the second loss is in, so that the keeper meets it then.
TEST(MidiKeeper, ALossWhileTheSystemIsAwayIsToldOnceAndOneDuringItsReturnAgain) {
  KeeperRig rig({"a:in"});
  rig.keeper->Start();
  const auto reopened = [&](std::size_t times) {
    return rig.system->WaitForCalls(
        [times](const Calls& calls) { return Count(calls, "reopen") == times; });
  };

  // Lost again while away: the reopening in hand fails, and the one after
  // it brings the system back.
  rig.system->HoldReopen();
  rig.system->Lose(1);
  ASSERT_TRUE(reopened(1));
  rig.system->Lose(1);
  rig.system->LetReopenGo();
  EXPECT_THAT(rig.heard.WaitForNews(2), ElementsAre("lost fake the server ended", "back fake"));
  EXPECT_EQ(Count(rig.system->calls(), "reopen"), 2U);

  // Lost during a reopening that succeeds: back, then lost and back again.
  rig.system->HoldReopen();
  rig.system->Lose(0);
  ASSERT_TRUE(reopened(3));
  rig.system->Lose(0);
  rig.system->LetReopenGo();
  EXPECT_THAT(rig.heard.WaitForNews(6),
              ElementsAre("lost fake the server ended", "back fake", "lost fake the server ended",
                          "back fake", "lost fake the server ended", "back fake"));
  EXPECT_EQ(Count(rig.system->calls(), "reopen"), 4U);
  rig.keeper.reset();
  EXPECT_THAT(rig.heard.lines(), IsEmpty());
}

TEST(MidiKeeper, ASystemThatCannotAnnounceKeepsWhatIsThereAndSaysSo) {
  KeeperRig rig({"a:in"});
  rig.system->Fail("announce", "no announce port");
  const MidiConnections started = rig.keeper->Start();
  EXPECT_THAT(started.connected, ElementsAre("a:in"));
  EXPECT_THAT(started.problems,
              ElementsAre("MIDI inputs that come later are not connected: no announce port"));
}

}  // namespace
}  // namespace vorix
