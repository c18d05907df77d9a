#include "audio/desktop_sound_outputs.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "temp_folder.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;

// The variables the client libraries read, pointed at a folder of the
// test's own, and put back as they were afterwards.
class DesktopSoundOutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = ::getenv(name);
      saved_.emplace_back(name,
                          value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    ::unsetenv("PIPEWIRE_REMOTE");
    ::unsetenv("PULSE_SERVER");
    ::unsetenv("PULSE_RUNTIME_PATH");
    ::setenv("PIPEWIRE_RUNTIME_DIR", folder.path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }

  static constexpr const char* kNames[] = {"PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR",
                                           "XDG_RUNTIME_DIR", "PULSE_SERVER", "PULSE_RUNTIME_PATH"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
  TempFolder folder;
};

// Each server's socket, where its clients look for it, appearing or made
// anew (a server started again), changes what the desktop offers; nothing
// else in the folder does.
TEST_F(DesktopSoundOutputsTest, ASocketThatAppearsOrIsMadeAgainChangesTheText) {
  fs::create_directory(folder / "pulse");
  const struct {
    const char* name;
    fs::path socket;
  } cases[] = {
      {"PipeWire", folder / "pipewire-0"},
      {"PulseAudio", folder / "pulse" / "native"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = DesktopSoundOutputs();
    std::ofstream(folder / "something-else").flush();
    EXPECT_EQ(DesktopSoundOutputs(), before);

    std::ofstream(c.socket).flush();
    const std::string appeared = DesktopSoundOutputs();
    EXPECT_NE(appeared, before);
    EXPECT_EQ(DesktopSoundOutputs(), appeared) << "read twice, the same";

    // Made anew under the same name: another file. The old one is kept
    // aside meanwhile, so that the new one cannot reuse its inode.
    fs::rename(c.socket, folder / "old-socket");
    std::ofstream(c.socket).flush();
    EXPECT_NE(DesktopSoundOutputs(), appeared);
    fs::remove(folder / "old-socket");
  }
}

// The variables that name a server elsewhere are followed as the client
// libraries follow them.
TEST_F(DesktopSoundOutputsTest, FollowsTheServersTheVariablesName) {
  fs::create_directory(folder / "elsewhere");
  const fs::path pulse = folder / "elsewhere" / "pulse-socket";
  const fs::path pipewire = folder / "elsewhere" / "pipewire-socket";
  ::setenv("PULSE_SERVER", ("unix:" + pulse.string()).c_str(), 1);
  ::setenv("PIPEWIRE_REMOTE", pipewire.c_str(), 1);

  for (const fs::path& socket : {pulse, pipewire}) {
    SCOPED_TRACE(socket.filename().string());
    const std::string before = DesktopSoundOutputs();
    std::ofstream(socket).flush();
    EXPECT_NE(DesktopSoundOutputs(), before);
  }
}

}  // namespace
}  // namespace vorix
