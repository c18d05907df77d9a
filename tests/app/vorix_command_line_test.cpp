// Runs the vorix executable with command lines that end it before any window
// opens, and looks at its exit status and what it says. No display is used:
// a bad command line and --list-midi must not need one.

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "child_process.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace vorix {
namespace {

using namespace std::chrono_literals;
using testing::ReadBytes;
using Args = std::vector<std::string>;

// Only bounds a hang.
constexpr auto kRunLimit = 20s;

class VorixCommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt would fail to start here, and the MIDI system asked for is a JACK
    // server that does not run.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("VORIX_MIDI_API", "jack", 1);
    ::setenv("JACK_DEFAULT_SERVER", ("vorix-test-nobody-" + std::to_string(::getpid())).c_str(), 1);
    ::setenv("JACK_NO_START_SERVER", "1", 1);
  }

  struct Outcome {
    int exitCode;
    std::string said;  // standard output and error together
  };

  Outcome Run(const Args& args) {
    Args command = {VORIX_APP_PATH};
    command.insert(command.end(), args.begin(), args.end());
    const auto log = folder / "vorix.log";
    int exitCode = -1;
    {
      ChildProcess vorix(command, log);
      exitCode = vorix.WaitForExit(kRunLimit);
    }
    return {exitCode, ReadBytes(log)};
  }

  TempFolder folder;
};

TEST_F(VorixCommandLineTest, ABadCommandLineEndsWithStatus2AndOneLine) {
  const struct {
    Args args;
    std::string said;
  } cases[] = {
      {{"--bogus"}, "vorix: unknown option --bogus\n"},
      {{"--midi"}, "vorix: --midi takes the name of a MIDI input (vorix --list-midi lists them)\n"},
      {{"--no-midi", "--midi=Keystation"},
       "vorix: --no-midi and --midi cannot be given together\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.said, c.said);
    std::filesystem::remove(folder / "vorix.log");
  }
}

TEST_F(VorixCommandLineTest, ListingWithoutAMidiSystemSaysWhyOnceAndEndsWithStatus1) {
  const Outcome outcome = Run({"--list-midi"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.said, "vorix: no MIDI input: no JACK server running\n");
}

TEST_F(VorixCommandLineTest, AnUnknownMidiSystemIsRefused) {
  ::setenv("VORIX_MIDI_API", "coremidi", 1);
  const Outcome outcome = Run({"--list-midi"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.said,
            "vorix: no MIDI input: VORIX_MIDI_API is \"coremidi\"; it takes alsa or jack\n");
}

}  // namespace
}  // namespace vorix
