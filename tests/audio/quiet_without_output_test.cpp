// The program's notes where no sound output can be opened: no sound server
// anywhere, and an ALSA that knows no device at all, whatever the machine
// has. What reaches the error stream is the program's own message, once,
// however many notes are played: no library's chatter about the missing
// sound card, neither at the first open nor at every note after it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace vorix {
namespace {

using ::testing::Each;
using ::testing::SizeIs;
using ::testing::StartsWith;

constexpr std::chrono::seconds kRunLimit{60};

class QuietWithoutOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::filesystem::exists("/dev/dsp")) {
      GTEST_SKIP() << "OpenAL can play on this machine's OSS device";
    }
    // ALSA reads only this empty configuration: it has no device to open.
    std::ofstream(folder / "asound.conf").flush();
    std::ofstream(folder / "client.conf") << "autospawn = no\n";
  }

  // The error stream of the program playing that many notes, line by line.
  std::vector<std::string> ErrorLines(int notes) {
    const std::filesystem::path log = folder / ("notes-" + std::to_string(notes) + ".log");
    const std::string home = folder.path().string();
    ChildProcess program({"env",
                          "-u",
                          "ALSOFT_DRIVERS",
                          "-u",
                          "PIPEWIRE_REMOTE",
                          "-u",
                          "DBUS_SESSION_BUS_ADDRESS",
                          "-u",
                          "ALSOFT_LOGLEVEL",
                          "-u",
                          "ALSOFT_LOGFILE",
                          "HOME=" + home,
                          "XDG_RUNTIME_DIR=" + home,
                          "XDG_CONFIG_HOME=" + home,
                          "PIPEWIRE_RUNTIME_DIR=" + home,
                          "PULSE_SERVER=unix:" + home + "/no-server",
                          "PULSE_CLIENTCONFIG=" + home + "/client.conf",
                          "ALSA_CONFIG_PATH=" + home + "/asound.conf",
                          "JACK_NO_START_SERVER=1",
                          "JACK_DEFAULT_SERVER=vorix-none",
                          VORIX_NOTES_WITHOUT_OUTPUT,
                          std::to_string(notes)},
                         log);
    EXPECT_TRUE(program.started());
    EXPECT_EQ(program.WaitForExit(kRunLimit), 0);
    std::vector<std::string> lines;
    std::istringstream text(testing::ReadBytes(log));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  TempFolder folder;
};

TEST_F(QuietWithoutOutputTest, TheErrorStreamHoldsTheProgramsOwnMessageOnceHoweverManyNotes) {
  for (int notes : {1, 4}) {
    SCOPED_TRACE(std::to_string(notes) + " notes");
    const std::vector<std::string> lines = ErrorLines(notes);
    EXPECT_THAT(lines, SizeIs(1));
    EXPECT_THAT(lines, Each(StartsWith("vorix: No sound output could be opened")));
  }
}

}  // namespace
}  // namespace vorix
