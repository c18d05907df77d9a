/*
 * Checks how MIDI inputs are chosen and connected, against a fake system that needs no sound
 * server. Each connection test gives the fake a list of inputs, calls ConnectMidi or
 * ConnectNewInputs, and compares the reported connections and problems, and often the fake's
 * ordered record of calls, with what is expected. The ConnectNewInputs tests run ConnectMidi on
 * the same fake first, because the fake remembers what is connected from one call to the next.
 * InputsNamed is checked alone, on plain lists.
 */
#include "midi/midi_connections.h"

#include "fake_midi_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vorix {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The cases below depend on how these names overlap: "Keystation" is part of one input only, while
// "Synth" is part of the last two and equals neither.
const std::vector<std::string> kAlsaInputs = {
    "Midi Through:Midi Through Port-0 14:0",
    "Keystation 49:Keystation 49 MIDI 1 24:0",
    "Synth:Synth 28:0",
    "Synth 2:Synth 2 32:0",
};

TEST(ConnectMidi, OpensItsPortThenConnectsEveryInputOrTheOneNamed) {
  const struct {
    std::optional<std::string> only;
    std::vector<std::string> connected;
  } cases[] = {
      {std::nullopt, kAlsaInputs},
      {"Keystation 49:Keystation 49 MIDI 1 24:0", {kAlsaInputs[1]}},
      {"Keystation", {kAlsaInputs[1]}},  // part of a name, when no other has it
      {"Synth 2:Synth 2 32:0", {kAlsaInputs[3]}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.only.value_or("every input"));
    FakeMidiSystem system(kAlsaInputs);
    int received = 0;
    const MidiConnections connections =
        ConnectMidi(system, c.only, [&](std::span<const unsigned char>) { ++received; });
    EXPECT_THAT(connections.problems, IsEmpty());
    EXPECT_THAT(connections.connected, ElementsAreArray(c.connected));
    std::vector<std::string> calls = {"open"};
    for (const std::string& input : c.connected) calls.push_back("connect " + input);
    EXPECT_THAT(system.calls(), ElementsAreArray(calls));
    // The fake kept one receiver for the open and one for each connect, so with all four inputs
    // the count must reach 5. A call made with another receiver would leave it short. The empty
    // message will do, as the lambda ignores its content.
    for (const MidiReceiver& receiver : system.receivers()) receiver({});
    EXPECT_EQ(received, static_cast<int>(calls.size()));
  }
}

TEST(ConnectMidi, ANameThatFitsNoInputOrSeveralConnectsNone) {
  // "Oxygen" fits nothing, "Synth" fits two inputs, and "keystation" shows that case matters,
  // since only "Keystation" is listed.
  const struct {
    std::string only;
    std::string problem;
  } cases[] = {
      {"Oxygen",
       "there is no MIDI input named \"Oxygen\" (vorix --list-midi lists them); it is "
       "connected when it appears"},
      {"Synth",
       "more than one MIDI input is named \"Synth\": \"Synth:Synth 28:0\", "
       "\"Synth 2:Synth 2 32:0\"; none is connected"},
      {"keystation",
       "there is no MIDI input named \"keystation\" (vorix --list-midi lists them); it is "
       "connected when it appears"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.only);
    FakeMidiSystem system(kAlsaInputs);
    const MidiConnections connections = ConnectMidi(system, c.only, {});
    EXPECT_THAT(connections.problems, ElementsAre(c.problem));
    EXPECT_THAT(connections.connected, IsEmpty());
    EXPECT_THAT(system.calls(), ElementsAre("open"));  // the port is open all the same
  }
}

TEST(ConnectMidi, WhatFailsIsToldAndTheRestGoesOn) {
  FakeMidiSystem system({"a:in", "b:in", "c:in"});
  system.Fail("open", "no ports left");
  // The key must equal the text the fake builds, "connect " and then the input's name; with any
  // other text the call would succeed.
  system.Fail("connect b:in", "it is gone");
  const MidiConnections connections = ConnectMidi(system, std::nullopt, {});
  EXPECT_THAT(connections.problems,
              ElementsAre("the MIDI port \"Vorix\" could not be opened: no ports left",
                          "the MIDI input \"b:in\" could not be connected: it is gone"));
  EXPECT_THAT(connections.connected, ElementsAre("a:in", "c:in"));

  // The fake still returns its names along with the failed status, so only the problems are
  // compared here.
  FakeMidiSystem unlisted({"a:in"});
  unlisted.Fail("list", "the server went away");
  EXPECT_THAT(ConnectMidi(unlisted, std::nullopt, {}).problems,
              ElementsAre("the MIDI inputs could not be listed: the server went away"));
}

TEST(ConnectMidi, AnInputThatLeavesWhileItIsConnectedIsNoProblem) {
  FakeMidiSystem system({"a:in", "b:in", "c:in"});
  // Unlike an input set to fail, this one is also gone from the fake's list once its connection is
  // refused.
  system.LeaveWhenConnected("b:in");
  const MidiConnections connections = ConnectMidi(system, std::nullopt, {});
  EXPECT_THAT(connections.problems, IsEmpty());
  EXPECT_THAT(connections.connected, ElementsAre("a:in", "c:in"));
  EXPECT_THAT(system.calls(), ElementsAre("open", "connect a:in", "connect b:in", "connect c:in"));
}

TEST(ConnectNewInputs, ConnectsOnlyWhatIsNotConnectedYet) {
  FakeMidiSystem system({"a:in", "b:in"});
  EXPECT_THAT(ConnectMidi(system, std::nullopt, {}).connected, ElementsAre("a:in", "b:in"));
  system.Remove("a:in");
  system.Add("c:in");
  // Added again, "a:in" goes to the end of the list, which is now b, c, a; so "c:in" is connected
  // before it.
  system.Add("a:in");
  const MidiConnections again = ConnectNewInputs(system, std::nullopt, {});
  EXPECT_THAT(again.connected, ElementsAre("c:in", "a:in"));
  EXPECT_THAT(again.problems, IsEmpty());
  EXPECT_THAT(system.calls(),
              ElementsAre("open", "connect a:in", "connect b:in", "connect c:in", "connect a:in"));
}

TEST(ConnectNewInputs, KeepsTheConnectionOfANameThatNoLongerSinglesItOut) {
  // The connections are checked against every input listed, not only the
  // inputs the name stands for: while a second input shares the name, the
  // one connected stays connected, and is not connected twice when the other
  // goes again.
  FakeMidiSystem system({"Synth:Synth 28:0"});
  EXPECT_THAT(ConnectMidi(system, "Synth", {}).connected, ElementsAre("Synth:Synth 28:0"));
  system.Add("Synth 2:Synth 2 32:0");
  EXPECT_THAT(ConnectNewInputs(system, "Synth", {}).connected, IsEmpty());
  system.Remove("Synth 2:Synth 2 32:0");
  const MidiConnections again = ConnectNewInputs(system, "Synth", {});
  EXPECT_THAT(again.connected, IsEmpty());
  EXPECT_THAT(again.problems, IsEmpty());
  // Had the second call closed the connection, the third would have connected the input again and
  // a second connect would stand here.
  EXPECT_THAT(system.calls(), ElementsAre("open", "connect Synth:Synth 28:0"));
}

TEST(InputsNamed, TheExactNameWinsOverNamesThatContainIt) {
  const std::vector<std::string> inputs = {"Synth 2:out", "Synth:out", "Synth:out 2"};
  // "Synth:out" is also part of "Synth:out 2", yet the equal name alone is returned.
  EXPECT_THAT(InputsNamed(inputs, "Synth:out"), ElementsAre("Synth:out"));
  EXPECT_THAT(InputsNamed(inputs, "out 2"), ElementsAre("Synth:out 2"));
  EXPECT_THAT(InputsNamed(inputs, "Synth"), ElementsAreArray(inputs));
  EXPECT_THAT(InputsNamed(inputs, "Piano"), IsEmpty());
}

}  // namespace
}  // namespace vorix
