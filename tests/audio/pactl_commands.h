#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vorix {

// pactl, run against the PulseAudio server the environment leads to
// (PulseAudio's own or PipeWire's service); what every run printed is kept
// in a log of the given folder, which must outlast the object.
class PactlCommands {
 public:
  explicit PactlCommands(const std::filesystem::path& folder);

  // Runs pactl with the arguments; `output` gets what it printed.
  ::testing::AssertionResult Run(std::vector<std::string> arguments,
                                 std::string* output = nullptr) const;
  // Loads a second null sink, "null2" (16-bit stereo at 44100 samples a
  // second, as the first); `module` gets the index of its module.
  ::testing::AssertionResult LoadSecondSink(std::string& module) const;
  ::testing::AssertionResult UnloadModule(const std::string& module) const;
  // Waits until every playback stream of the server plays on the named sink:
  // a server may move its streams some time after the command that made it
  // do so has returned.
  ::testing::AssertionResult WaitUntilStreamsPlayOn(const std::string& sink) const;

  const std::filesystem::path& log() const { return log_; }

 private:
  std::filesystem::path last_;
  std::filesystem::path log_;
};

}  // namespace vorix
