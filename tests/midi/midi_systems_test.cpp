#include "midi/midi_systems.h"

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorix {
namespace {

TEST(MidiApiChoice, TakesAlsaJackOrNothing) {
  const struct {
    const char* value;
    std::optional<MidiApi> api;
  } cases[] = {
      {nullptr, std::nullopt},
      {"", std::nullopt},
      {"alsa", MidiApi::Alsa},
      {"jack", MidiApi::Jack},
  };
  for (const auto& c : cases) {
    // Starts from another value, so that the choice must set it.
    std::optional<MidiApi> api = MidiApi::Alsa == c.api ? MidiApi::Jack : MidiApi::Alsa;
    EXPECT_TRUE(ParseMidiApiChoice(c.value, api)) << (c.value ? c.value : "unset");
    EXPECT_EQ(api, c.api) << (c.value ? c.value : "unset");
  }
  for (const char* value : {"ALSA", "Jack", "pulse", " jack"}) {
    std::optional<MidiApi> api;
    EXPECT_EQ(ParseMidiApiChoice(value, api).message(),
              "VORIX_MIDI_API is \"" + std::string(value) + "\"; it takes alsa or jack");
  }
}

// Where no JACK server runs, libjack would say so on the error stream, more
// than once and in its own words; the program's one line is all there is.
TEST(OpenMidiSystem, WithoutAJackServerSaysWhyAndNothingElse) {
  const std::string server = "vorix-test-nobody-" + std::to_string(::getpid());
  ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
  ::setenv("JACK_NO_START_SERVER", "1", 1);
  ::testing::internal::CaptureStderr();
  const OpenedMidi opened = OpenMidiSystem(MidiApi::Jack);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(opened.system, nullptr);
  EXPECT_EQ(opened.status.message(), "no JACK server running");
  EXPECT_EQ(said, "");
}

TEST(OpenMidiSystem, WithoutTheSequencerAlsaIsNotTried) {
  if (AlsaSequencerPresent()) GTEST_SKIP() << "this machine has the ALSA sequencer";
  ::testing::internal::CaptureStderr();
  const OpenedMidi opened = OpenMidiSystem(MidiApi::Alsa);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(opened.system, nullptr);
  EXPECT_EQ(opened.status.message(), "no ALSA sequencer (/dev/snd/seq)");
}

}  // namespace
}  // namespace vorix
